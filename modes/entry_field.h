// The masked entry field used for every typed value, and the date and time entries.
#pragma once

#include <cstdint>
#include <string_view>

#include "shell/program_state.h"

using FieldText = FixedText<10>;

void ApplyFieldKey(const ProgramState& state, int menu, int labelWidth, int16_t& cursor,
                   int16_t endPosition, uint8_t key, char separator, const FieldText& pattern,
                   int x, int y, FieldText& text, const FieldText& savedText);
void EraseFieldCell(const ProgramState& state, int menu, int labelWidth, int16_t cursor, int y);

uint8_t EnterDate(ProgramState& state, uint16_t& day, uint16_t& month, uint16_t& year,
                  uint8_t firstKey, const KeySet& keys);
uint8_t EnterTime(ProgramState& state, uint16_t& hour, uint16_t& minute, uint16_t& second,
                  const KeySet& keys);

// Reads a decimal number from text[first..last] (1-based cells, as many as the text has),
// leading blanks skipped; text that is not a number gives 0.
int ReadFieldNumber(const FieldText& text, int first, int last);
