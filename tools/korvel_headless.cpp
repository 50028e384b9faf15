// placeholder until the real program lands
int main() { return 0; }
