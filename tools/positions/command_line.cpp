#include "tools/positions/command_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ephemeris/civil_days.h"
#include "ephemeris/instant_reader.h"
#include "ephemeris/moon_model.h"
#include "ephemeris/precise/precise_theory.h"
#include "tools/cli/conventions.h"
#include "ephemeris/instrument_view.h"
#include "tools/positions/messages.h"
#include "tools/positions/pictures/chart.h"
#include "tools/positions/pictures/picture_words.h"

namespace {

const char usage[] =
    "Usage: korvel-positions [OPTION]... [INSTANT]\n"
    "  or:  korvel-positions [OPTION]... --from INSTANT --to INSTANT --step HH:MM[:SS]\n"
    "  or:  korvel-positions [OPTION]... -\n"
    "  or:  korvel-positions --jupiter [OPTION]... [INSTANT | -]\n"
    "  or:  korvel-positions --events [OPTION]... [--from INSTANT] [--to INSTANT]\n"
    "  or:  korvel-positions --mutual [OPTION]... [--from INSTANT] [--to INSTANT]\n"
    "  or:  korvel-positions [--events|--ics] --place LAT,LON [--visible] --night [DATE]\n"
    "                        [--nights N]\n"
    "  or:  korvel-positions --chart FILE.svg [OPTION]... [--from INSTANT [--to INSTANT]]\n"
    "  or:  korvel-positions --sky FILE.svg [OPTION]... [INSTANT]\n";

const char description[] =
    "Prints where Io, Europa, Ganymede and Callisto stand beside Jupiter: the offset west (+)\n"
    "or east of Jupiter's centre and north (+) or south of it, in Jupiter equatorial radii, the\n"
    "angle from inferior conjunction in degrees, the orbit radius, whether the moon is in\n"
    "transit (in front of the disk), occulted (behind it), eclipsed (in Jupiter's shadow) or\n"
    "clear, and where its shadow falls. With --events, lists when each transit, shadow transit,\n"
    "occultation and eclipse starts and ends and when each moon is farthest east or west.\n"
    "With --mutual, lists when the moons eclipse and occult one another, and how deep.\n"
    "With --place, every row also gives how high Jupiter and the Sun stand there, and --visible\n"
    "keeps the events an observer there can watch; --ics puts them into a calendar. With\n"
    "--jupiter, the rows are of the planet itself: where it stands, how large and bright it\n"
    "looks and which longitudes face us; --grs adds the Great Red Spot's transits to the events.\n"
    "--chart draws a month of the moons' paths beside Jupiter, --sky the view at one instant,\n"
    "as SVG pictures that any browser shows and any printer prints.\n"
    "\n"
    "The numbers come from a precise theory of the moons, for the years 1130 to 2762: the sky's\n"
    "own times, good to the minute and better, each moon's shadow and where it falls, and the\n"
    "state eclipsed (in Jupiter's shadow). Its transit is of the disk's sunlit part, as\n"
    "almanacs count one, and its eclipse starts and ends, as almanacs time one, when the\n"
    "moon's centre enters and leaves the shadow of the Sun's centre: the instant at which\n"
    "it has lost about half its light.\n"
    "With --model they come from the program's model instead, the one korvel draws: the same\n"
    "numbers as its screens, for the years 0000 to 9999, with times a few minutes off and no\n"
    "shadows.\n"
    "Every date, back to the theory's 1130 and the model's 0000, is of the Gregorian calendar,\n"
    "also before it came in on 15 October 1582 (the proleptic Gregorian calendar): a date of\n"
    "the Julian calendar, as histories give dates of old, is converted first (4 October 1582\n"
    "in the Julian calendar is 14 October here).\n"
    "\n"
    "All instants are Universal Time (UT) unless --utc-offset or --local says otherwise:\n"
    "without one the computer's clock is read in UTC, and typed instants are taken as UT.\n"
    "\n"
    "INSTANT is one of (years 0000 to 9999, always with four digits):\n"
    "  DD/MM/YYYY HH:MM:SS   DD/MM/YYYY HH:MM   DD/MM/YYYY (midnight)\n"
    "  YYYY-MM-DD   YYYY-MM-DDTHH:MM   YYYY-MM-DDTHH:MM:SS (or a blank for the T)\n"
    "  any of them with a zone after the time: Z (UT) or an offset such as +02:00 or -05:00\n"
    "  now                   the computer's clock, read once\n"
    "The day comes first: 01/02/2027 is 1 February 2027. The date and the time may also be\n"
    "given as two arguments. Without an INSTANT the instant is now. With - the instants are\n"
    "read from standard input, one a line, and each is answered as soon as it is read; a line\n"
    "holds at most 255 characters besides its line end; blank lines are skipped.\n";

const char footer[] =
    "Bad input gets a message on standard error and exit status 2; when the command line\n"
    "itself is wrong, a second line points to this help. When standard input cannot be read or\n"
    "the output cannot be written (a full disk), the status is 1. A reader that stops early\n"
    "(head) ends the run quietly with status 0. With --night, a place and date that have no\n"
    "ordinary night (a polar day, or a polar night with no sunrise within a day) get one line\n"
    "saying so on standard error, nothing on standard output, and status 3; of --nights,\n"
    "each such date gets its line in turn, and the status is 3 only when none has a night. A\n"
    "night with nothing to see (no event while Jupiter stands high enough) is listed all the\n"
    "same, with one line saying so on standard error. A night that reaches outside the\n"
    "instants the theory holds is refused, with status 2.\n"
    "\n"
    "With --local, a typed time that the change to daylight saving time skips (02:30 on the\n"
    "morning the clocks go from 02:00 to 03:00) is refused, and so is one that the change back\n"
    "repeats, with the two offsets that tell its instants apart: type it with one of them.\n"
    "\n"
    "--jupiter --csv writes date,time,jd,ra_deg,dec_deg,distance_au,light_time_s,\n"
    "diameter_eq_arcsec,diameter_pol_arcsec,phase_deg,elongation_deg,magnitude,pole_angle_deg,\n"
    "earth_lat_deg,cm1_deg,cm2_deg,cm3_deg (then alt_deg,az_deg with --place), JSON the same\n"
    "keys. The central meridians are the longitudes of the point of Jupiter nearest the Earth,\n"
    "with Jupiter turned as it was when the light left it, as observers' tables give them; the\n"
    "magnitude is visual (V), after A. Mallama and J. L. Hilton (2018).\n"
    "\n"
    "--grs: the Great Red Spot drifts in System II longitude, about a degree a month, so its\n"
    "longitude is given, not built in: observers' reports give the current one and its drift\n"
    "(the ALPO-Japan Jupiter pages, the JUPOS project's drift charts, the monthly observing\n"
    "columns of astronomy magazines). A transit is listed at the first whole second at which\n"
    "the System II central meridian reaches the spot's longitude; one every 9 h 56 min. Each\n"
    "degree of longitude moves the transits by 1 2/3 minutes; a feature stands nearer the\n"
    "central meridian than the limb for 50 minutes either side of its transit.\n"
    "\n"
    "--contacts: for a transit and an occultation, contact 1 is the first second at which the\n"
    "moon's disk (its mean radius) overlaps Jupiter's whole disk as seen from the Earth, 2 the\n"
    "first at which it lies wholly on it (a transit) or wholly behind it (an occultation), 3\n"
    "and 4 the first at which it no longer does, on the way out; for an eclipse, 1 the moon\n"
    "begins to fade (its disk reaches into Jupiter's penumbra), 2 it is wholly in the umbra,\n"
    "3 it begins to brighten and 4 it is wholly in sunlight again. A graze has contacts 1 and\n"
    "4 alone. A contact hidden behind the disk or in the shadow is not listed, as a start or\n"
    "an end is not. With --ics each transit, occultation and eclipse spans contact 1 to\n"
    "contact 4.\n"
    "\n"
    "--mutual: when the Earth and the Sun cross the plane of the moons' orbits (every six years:\n"
    "May 2026 to August 2027), the moons eclipse and occult one another. A row per event, at\n"
    "its greatest phase: the kind, the moon that fades and the one in front of it or casting\n"
    "the shadow, partial, total, annular (the one in front, or the shadow's core, wholly on the\n"
    "other) or penumbral, the first and last contact of the disks (of the moon with the\n"
    "penumbra), the umbra's contacts, the part of the moon's light and of the pair's lost\n"
    "(as a photometer that does not split them sees it) with the pair's drop in magnitudes,\n"
    "the least distance in the fading moon's radii, the moons in transit then, and the code\n"
    "observers write (1O2P: Io occults Europa, partial; E eclipses; T total, A annular,\n"
    "Q penumbral). CSV: date,time,jd,kind,moon,by,type,start_date,start_time,end_date,\n"
    "end_time,duration_s,umbra_start_time,umbra_end_time,drop_moon,drop_pair,dmag_pair,\n"
    "impact,note,code; with --place the altitudes at the start and the end too. With\n"
    "--visible an event is kept when Jupiter and the Sun are within the limits at its\n"
    "greatest phase; --moon keeps the events of the moons named as the ones that fade.\n"
    "\n"
    "--ics: one calendar event per transit, shadow transit, occultation and eclipse, from its\n"
    "start to its end (also where one end lies outside the range), and one instant per\n"
    "greatest elongation and Red Spot transit, in UTC. Each event's UID names the moon, the\n"
    "phenomenon and the moon's revolution (its inferior conjunctions counted from 31/12/1899\n"
    "12:00 UT), or the Red Spot's turn (counted from 01/01/2000 12:00 TT), not the times: a\n"
    "later list, or the other theory, or a newer longitude of the spot, whose times differ by\n"
    "minutes, updates the same events when imported instead of adding new ones. With --visible\n"
    "a phenomenon is kept when its start or its end, as the event list gives them, is visible.\n"
    "\n"
    "--chart and --sky: SVG 1.1, its words as text, fonts by family, no script and nothing\n"
    "from outside the file; a picture is written beside FILE and renamed over it once whole,\n"
    "so that a failed write leaves nothing. On the chart a curve breaks where its moon is\n"
    "hidden (behind the disk or in Jupiter's shadow) and is heavier in front of the disk; open\n"
    "circles mark where transits start and end, open squares occultations, black dots\n"
    "shadows on the disk, black squares eclipses, and in their season diamonds the mutual\n"
    "events, on the curve of the moon that fades, at its deepest.\n"
    "\n"
    "Examples:\n"
    "  Tonight's visible events from Berlin, by Berlin's clocks:\n"
    "    TZ=Europe/Berlin korvel-positions --events --visible --place 52.52N,13.40E \\\n"
    "        --night --local\n"
    "  The same into a calendar file, for khal import or any calendar program:\n"
    "    korvel-positions --ics --visible --place 52.52N,13.40E --night >tonight.ics\n"
    "  A week of nights in Sydney, by Sydney's clocks:\n"
    "    TZ=Australia/Sydney korvel-positions --events --visible \\\n"
    "        --place 33.87S,151.21E --night --nights 7 --local\n"
    "  Tonight's events, 18:00 to 06:00 by the clocks of Central Europe (UT+01:00):\n"
    "    korvel-positions --events --utc-offset +01:00 \\\n"
    "        --from \"$(date +%F) 18:00\" --to \"$(date -d tomorrow +%F) 06:00\"\n"
    "  Tonight's Red Spot transits beside the moons' events, the spot at 60 degrees:\n"
    "    korvel-positions --events --visible --place 52.52N,13.40E --night --grs 60\n"
    "  Jupiter every hour of a night, as CSV:\n"
    "    korvel-positions --jupiter --csv --from 2027-01-09T18:00 --to 2027-01-10T06:00 \\\n"
    "        --step 01:00\n"
    "  Each transit's, occultation's and eclipse's four contacts in the next 48 hours:\n"
    "    korvel-positions --events --contacts\n"
    "  The moons' mutual events visible from Berlin in the next 30 days, by the local clocks:\n"
    "    TZ=Europe/Berlin korvel-positions --mutual --visible --place 52.52N,13.40E --local\n"
    "  The shadows crossing the disk in the next 48 hours:\n"
    "    korvel-positions --events | grep shadow\n"
    "  The events of the next 48 hours as korvel's screens show them:\n"
    "    korvel-positions --model --events\n"
    "  January 2027 every six hours, as CSV:\n"
    "    korvel-positions --csv --from 2027-01-01 --to 2027-01-31T18:00 --step 06:00 >jan.csv\n"
    "  January 2027's chart, with the hours Jupiter is up at night in Berlin shaded:\n"
    "    korvel-positions --chart jan.svg --from 2027-01-01 --place 52.52N,13.40E\n"
    "  The view through an astronomical telescope at 04:30 UT, 1000 pixels wide:\n"
    "    korvel-positions --sky now.svg --view astro --size 1000 2027-01-02T04:30\n"
    "  Instants piped in, each answered at once as a line of JSON:\n"
    "    printf '%s\\n' 2027-01-02T04:00Z now | korvel-positions --json --moon Io -\n";

const ProgramTexts texts{"korvel-positions", usage, description, footer};

// What the library collects; the instants are read once the offset that applies to them is
// known, wherever --utc-offset stood.
struct Collected {
    bool csv = false, json = false, iso = false, ics = false;
    bool precise = false, model = false, vectors = false, tt = false;
    int digits = 6;
    int threads = 0;  // 0: as many as there are cores
    std::vector<int> moons;
    std::vector<std::string> from, to;  // a date and perhaps its time
    std::string loneDate, loneTime;
    std::string chart, sky;  // where the pictures go
    int view = 0;
    int size = 800;
    int64_t stepSeconds = 0;
    int32_t offsetSeconds = 0;
    bool offsetGiven = false, stepGiven = false, digitsGiven = false;
    // The observer: kept as typed, read once the command line's shape is known.
    std::string place, jupiterAbove, sunBelow;
    std::vector<std::string> night;  // one value, empty for the coming night
    int nights = 1;
    bool local = false, visible = false;
    bool jupiter = false;
    std::string grs;  // as typed, read once the clock of its date is known
    bool contacts = false;
};

// A step is a time of day without the day's bound on the hours: HHH:MM or HHH:MM:SS, with up
// to six digits of hours.
std::string ReadStep(std::string& text) {
    int64_t field[3] = {};
    int fields = 0;
    bool good = true;
    for (std::string_view rest = text; good;) {
        const std::size_t at = rest.find(':');
        const std::string_view digits = rest.substr(0, at);
        good = fields < 3 && !digits.empty() && digits.size() <= (fields == 0 ? 6u : 2u) &&
               digits.find_first_not_of("0123456789") == std::string_view::npos;
        for (char c : good ? digits : std::string_view()) field[fields] = field[fields] * 10 + (c - '0');
        ++fields;
        if (at == std::string_view::npos) break;
        rest.remove_prefix(at + 1);
    }
    if (!good || fields < 2 || field[1] > 59 || field[2] > 59) {
        return "malformed (expected HH:MM or HH:MM:SS) " + Quoted(text);
    }
    const int64_t seconds = (field[0] * 60 + field[1]) * 60 + field[2];
    if (seconds == 0) return "a step of zero never advances " + Quoted(text);
    text = std::to_string(seconds);
    return "";
}

std::string ReadOffset(std::string& text) {
    int32_t seconds = 0;
    // Z is UT, not a local clock: an offset here says whose clock the times are read and written by.
    if (!ReadUtcOffset(text, seconds) || text == "Z" || text == "z") {
        return "malformed (expected +HH:MM or -HH:MM) " + Quoted(text);
    }
    text = std::to_string(seconds);
    return "";
}

std::string ReadMoon(std::string& name) {
    for (int i = 1; i <= 4; ++i) {
        const std::string_view known = moonNames[i];
        bool same = known.size() == name.size();
        for (std::size_t k = 0; same && k < name.size(); ++k) same = (name[k] | 0x20) == (known[k] | 0x20);
        if (same) {
            name = std::to_string(i);
            return "";
        }
    }
    return "unknown moon (Io, Europa, Ganymede or Callisto) " + Quoted(name);
}

std::string ReadView(std::string& name) {
    for (int view = 0; view < InstrumentCount; ++view) {
        if (name == viewOptionNames[view]) {
            name = std::to_string(view);
            return "";
        }
    }
    return "unknown view (binoculars, astro, diagonal or other) " + Quoted(name);
}

// An instant typed as a date and perhaps its time: one or two values.
CLI::Option* AddInstant(CLI::App& app, const char* name, std::vector<std::string>& values, const char* help) {
    // Each --from or --to replaces the one before, date and time together.
    return app.add_option(name, values, help)->option_text("INSTANT")->expected(1, 2)->allow_extra_args(false)
        ->trigger_on_parse();
}

// The observer's options: the place, what can be seen there, its night, its clock, a calendar.
void AddObserverOptions(CLI::App& app, Collected& c) {
    app.add_option("--place", c.place,
                   "the observer's place in decimal degrees, north and\neast positive (52.52,13.40; also 52.52N,13.40E,\n"
                   "33.9S,18.4E), with the height in metres after a\nsecond comma: each row then gives Jupiter's and\n"
                   "the Sun's altitudes there in degrees (CSV and\nJSON: jupiter_alt, sun_alt), geometric, of the\n"
                   "centres, without refraction")
        ->option_text("LAT,LON[,HEIGHT]");
    app.add_flag("--visible", c.visible,
                 "with --place, only the events while Jupiter stands\nat least 10 degrees above the horizon and the Sun\n"
                 "at least 6 degrees below it (the limits below)");
    app.add_option("--jupiter-above", c.jupiterAbove, "--visible's least altitude of Jupiter, 0 to 90\n(default 10)")
        ->option_text("DEG");
    app.add_option("--sun-below", c.sunBelow,
                   "--visible's and --night's least depth of the Sun\nbelow the horizon, 0 to 18 (default 6: the end of\n"
                   "civil twilight; 12 nautical, 18 astronomical)")
        ->option_text("DEG");
    app.add_option("--night", c.night,
                   "with --place, the range is the coming night there\n(the one under way, else the next), or the night\n"
                   "that falls on the evening of DATE: from the moment\nthe Sun sinks 6 degrees below the horizon to the\n"
                   "moment it comes back. Its events, between a\nnight-start and a night-end row, or with --step\n"
                   "the positions through it; not with --from or --to.\nA night the theory does not hold all through is\n"
                   "refused")
        ->option_text("[DATE]")->expected(0, 1)->allow_extra_args(false);
    app.add_option("--nights", c.nights,
                   "with --night, N nights from that one on, 1 to 366:\neach night's events in turn (with --step its\n"
                   "positions; with --ics one calendar of them all)")
        ->option_text("N")->check(WholeNumberIn(1, MostNights));
    app.add_flag("--local", c.local,
                 "times in the system's time zone (TZ, else the\nsystem's setting), never --place's: TZ=Asia/Tokyo\n"
                 "gives Tokyo's clocks; daylight saving time\nincluded, each with its offset; typed instants\n"
                 "without a zone are local time too; not with\n--utc-offset");
    app.add_flag("--ics", c.ics,
                 "the event list as an iCalendar file (RFC 5545) on\nstandard output: one event per phenomenon, times\n"
                 "in UTC, the offsets, the theory and the altitudes\nin its description (see below)");
}

// The pictures, in place of the rows: none of the rows' formats, nor a step.
void AddPictureOptions(CLI::App& app, Collected& c) {
    CLI::Option* chart = app.add_option(
        "--chart", c.chart,
        "the chart of the moons' paths beside Jupiter as\nan SVG picture to FILE (- for standard output),\n"
        "portrait for A4 or US letter: the calendar month\nof --from (or of now), or --from to --to, at most\n"
        "366 days; with --place the hours when Jupiter can\nbe watched there shaded (--jupiter-above and\n"
        "--sun-below set the limits)")
        ->option_text("FILE");
    CLI::Option* sky = app.add_option(
        "--sky", c.sky,
        "the view at the instant as an SVG picture to FILE\n(- for standard output): the moons beside\n"
        "Jupiter, and the disk enlarged with the shadows on\nit, to scale, as the instrument shows them")
        ->option_text("FILE")->excludes(chart);
    app.add_option("--view", c.view,
                   "the instrument the pictures are turned for, as\nkorvel's View menu: binoculars (north up, east\n"
                   "left; the default), astro (south up, east right),\ndiagonal (north up, east right) or other (south\n"
                   "up, east left)")
        ->option_text("NAME")->transform(CLI::Validator(ReadView, ""));
    app.add_option("--size", c.size, "the width of --sky's picture in pixels, 200 to\n10000 (default 800)")
        ->option_text("PIXELS")->check(WholeNumberIn(200, 10000));
    for (const char* rows : {"--events", "--csv", "--json", "--iso", "--vectors", "--ics", "--digits", "--visible"}) {
        chart->excludes(rows);
        sky->excludes(rows);
    }
}

// The options. An option is one call here and, when it sets more than a switch, a line where
// ParseCommandLine hands its value on.
void AddOptions(CLI::App& app, Collected& c, Options& options) {
    AddInstant(app, "--from", c.from, "the start of a range (both ends included) or of\nthe event list");
    AddInstant(app, "--to", c.to,
               "the end of a range; of the event list too, which\nelse runs 48 hours from --from (neither: the\n"
               "next 48 hours)");
    app.add_option("--step", c.stepSeconds, "the step of a range; it may exceed 24 hours\n(48:00, 100:00:30)")
        ->option_text("HH:MM[:SS]")->transform(CLI::Validator(ReadStep, ""));
    CLI::Option* events = app.add_flag(
        "--events", options.events,
        "the event list: transit-start, transit-end,\noccultation-start, occultation-end,\n"
        "elongation-east, elongation-west, at the first\nwhole second each holds, with the offsets then;\n"
        "shadow-start, shadow-end, eclipse-start,\neclipse-end (an eclipse at half light, as\n"
        "almanacs time it; a shadow's offsets are the\nshadow's; the model has no shadows), and only\n"
        "what can be seen: no disappearance of a moon\nalready hidden (occulted or eclipsed), no\n"
        "reappearance of one still hidden");
    app.add_flag("--contacts", c.contacts,
                 "the event list with the four contacts of each\ntransit, occultation and eclipse that observers\n"
                 "time: transit-contact-1 to -4,\noccultation-contact-1 to -4, eclipse-contact-1\nto -4 (see below); "
                 "not with the model");
    CLI::Option* mutual = app.add_flag(
        "--mutual", options.mutual,
        "the moons' eclipses and occultations of one\nanother (see below) instead: the next 30 days, or\n"
        "30 days from --from; only those that can be seen\n(the fading moon neither behind Jupiter nor in its\n"
        "shadow) and whose pair fades by 1 % or more. Not\nwith the model, which has no shadows")
        ->excludes(events);
    app.add_flag("--all-depths", options.allDepths,
                 "with --mutual, the events whose pair fades by\nless than 1 % too");
    app.add_option("--moon", c.moons, "only this moon (Io, Europa, Ganymede, Callisto;\nany case); repeat it for more than one")
        ->option_text("NAME")->allow_extra_args(false)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->transform(CLI::Validator(ReadMoon, ""));
    CLI::Option* csv = app.add_flag("--csv", c.csv,
                                    "comma-separated rows:\ndate,time,jd,moon,west,north,angle_deg,radius,state,\n"
                                    "shadow_west,shadow_north,shadow (the model's\nwithout the last three)\n"
                                    "(events: date,time,jd,moon,event,west,north); with\n--place, jupiter_alt,sun_alt at the end");
    app.add_flag("--json", c.json, "one JSON object per instant (per event) per line")->excludes(csv);
    app.add_flag("--iso", c.iso,
                 "instants written as 2027-01-02T04:00:00Z; the CSV\ncolumn and the JSON key \"instant\" then stand for\n"
                 "the date and the time");
    app.add_option("--utc-offset", c.offsetSeconds,
                   "typed instants without a zone are local time at\nthat offset (or -HH:MM), and times are written in\n"
                   "it with the offset shown")
        ->option_text("+HH:MM")->transform(CLI::Validator(ReadOffset, ""));
    CLI::Option* model = app.add_flag(
        "--model", c.model,
        "the program's model instead of the precise theory:\nthe numbers korvel draws, for the years 0000 to\n"
        "9999, with times a few minutes off and no shadows\nor eclipses");
    app.add_flag("--precise", c.precise,
                 "the precise theory, as without --model (the\ndefault): the sky's own times, to the minute and\n"
                 "better, for the years 1130 to 2762, with each\nmoon's shadow (where it falls, on-disk or\n"
                 "off-disk) and the state eclipsed")
        ->excludes(model);
    app.add_flag("--vectors", c.vectors,
                 "each moon's place from Jupiter's\ncentre, km, in the ICRF (J2000 equator and\n"
                 "equinox), at the instant itself (no light time):\ndate,time,jd,moon,x_km,y_km,z_km; not from a\n--place, nor with the model")
        ->excludes(events)->excludes(mutual);
    app.add_flag("--jupiter", c.jupiter,
                 "the planet's rows instead of the moons': its\napparent right ascension and declination of\n"
                 "date, distance, light time, the disk's diameters,\nphase, elongation from the Sun, magnitude, the\n"
                 "position angle of its north pole, the Earth's\nlatitude on it and the central meridian\n"
                 "longitudes of Systems I, II and III (see below);\nfrom a --place, seen from there, with its\n"
                 "altitude and azimuth; not with --events, --ics or\n--vectors, nor with the model");
    app.add_option("--grs", c.grs,
                   "with --events, also the Great Red Spot's\ntransits: grs-transit, the spot at System II\n"
                   "longitude LON (0 to 360) on the central meridian;\nwith @DATE,RATE it drifts by RATE degrees per\n"
                   "30 days from DATE (2027-01-01). It moves about a\ndegree a month: give the latest (see below);\n"
                   "not for the model")
        ->option_text("LON[@DATE,RATE]");
    app.add_flag("--tt", c.tt,
                 "typed and written instants are\nTerrestrial Time (TT, Delta T ahead of UT: about\n"
                 "75 s in 2025), to compare with ephemerides;\nwritten as 2027-01-02T04:00:00 TT; a time typed\n"
                 "with a zone is refused (a zone is UT's). Not\nwith --utc-offset, nor with the model: its times\n"
                 "are minutes off, and TT's minute is lost in them;\nnor with --place, --night, --local or --ics,\n"
                 "which keep the clocks of a place")
        ->excludes("--utc-offset");
    app.add_option("--digits", c.digits,
                   "significant digits of the numbers, 1 to 17\n(default 6; 17 gives the computed values exactly);\n"
                   "the Julian day keeps at least 13. Without it the\ntable writes three decimals (0.000 S, 14.998 W)")
        ->option_text("N")->check(WholeNumberIn(1, 17));
    AddObserverOptions(app, c);
    app.get_option("--ics")->excludes(csv)->excludes("--json")->excludes("--iso");
    app.get_option("--local")->excludes("--utc-offset");
    app.add_option("--threads", c.threads,
                   "threads that compute a range or an event list,\n1 to 256 (default: the processor cores this\n"
                   "process may use); the output is the same for any\nN, written in order; each thread holds at most\n"
                   "2 MiB of rows not yet written. Standard input is\nread and answered by one thread.")
        ->option_text("N")->check(WholeNumberIn(1, MaxThreads));
    // A lone instant, its date and perhaps its time, or - for standard input; the usage
    // describes them, the option list does not.
    AddPictureOptions(app, c);
    app.add_option("date", c.loneDate)->group("");
    app.add_option("time", c.loneTime)->group("");
}

// "1130-04-04T12:15:04Z", or in TT "1130-04-04T12:31:13 TT".
std::string IsoText(int64_t seconds, bool tt) {
    const CivilTime c = CivilFromSeconds(seconds);
    char text[40];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02d:%02d:%02d%s", static_cast<long long>(c.year), c.month, c.day,
                  c.secondOfDay / 3600, c.secondOfDay / 60 % 60, c.secondOfDay % 60, tt ? " TT" : "Z");
    return text;
}

// "outside the instants the precise theory holds, 1130-04-04T12:15:04Z to 2762-09-27T14:34:31Z".
std::string OutsideTheTheory(const Options& options) {
    return std::string("outside the instants the ") + options.theory->name + " theory holds, " +
           IsoText(options.theory->firstSecond, options.style.tt) + " to " +
           IsoText(options.theory->lastSecond, options.style.tt);
}

// A typed instant: given or not, and its text.
struct Typed {
    bool given = false;
    std::string text;
};

struct Instants {
    Typed from, to, single;
    bool input = false;
};

// A date and its time given as two arguments are one instant; anything else after a date is
// an argument too many.
int JoinInstant(const ToolContext& context, const std::vector<std::string>& values, Typed& typed) {
    typed.given = !values.empty();
    typed.text = typed.given ? values[0] : std::string();
    if (values.size() < 2) return 0;
    if (values[0].find(':') != std::string::npos || values[1].find(':') == std::string::npos) {
        return UsageFault(context.err, "unexpected argument", values[1]);
    }
    typed.text += " " + values[1];
    return 0;
}

// The offset from UT the output's clock shows at an instant.
int32_t OutputOffset(const Options& options, int64_t seconds) {
    if (!options.style.local) return options.style.offsetSeconds;
    int32_t offset = 0;
    return LocalOffsetAt(seconds, offset) ? offset : 0;
}

// Reads a typed instant (see ReadTypedInstant).
int ReadArgument(const ToolContext& context, const std::string& text, const char* option, const Options& options,
                 int64_t& seconds) {
    const std::string fault = ReadTypedInstant(text, options, seconds);
    if (fault.empty()) return 0;
    return Fail(context.err, (*option != '\0' ? std::string(option) + ": " + fault : fault).c_str(), text);
}

bool WithinTheory(const Options& options, int64_t seconds) {
    return seconds >= options.theory->firstSecond && seconds <= options.theory->lastSecond;
}

// The clock's instant, where no instant is typed: the theory must hold it.
int CheckNow(const ToolContext& context, const Options& options) {
    if (WithinTheory(options, options.nowSeconds)) return 0;
    return Fail(context.err, ("the computer's clock: " + OutsideTheTheory(options)).c_str(), "now");
}

// The event list's range: --from alone is 48 hours from it (the mutual events' 30 days),
// neither is the next 48 hours (30 days).
int EventRange(const ToolContext& context, const Collected& c, const Instants& typed, Options& options) {
    const std::string list = options.mutual ? "--mutual" : "--events";
    if (typed.single.given) {
        return UsageFault(context.err, ("with " + list + ", give the start as --from, not").c_str(), typed.single.text);
    }
    if (typed.input) return UsageFault(context.err, (list + " reads no standard input; got").c_str(), "-");
    if (c.stepGiven) return UsageFault(context.err, (list + " finds its own times and takes no").c_str(), "--step");
    options.from = options.nowSeconds;
    if (typed.from.given) {
        if (int status = ReadArgument(context, typed.from.text, "--from", options, options.from)) return status;
    } else if (int status = CheckNow(context, options)) {
        return status;
    }
    // Never past the last instant that can be written, in UT and by the output's clock, nor
    // past the theory's last.
    const int32_t offset = OutputOffset(options, LastInstantSeconds);
    int64_t last = LastInstantSeconds - (offset > 0 ? offset : 0);
    if (last > options.theory->lastSecond) last = options.theory->lastSecond;
    options.to = options.from + (options.mutual ? 30 : 2) * SecondsPerDay;
    if (options.to > last) options.to = last;
    if (typed.to.given) {
        if (int status = ReadArgument(context, typed.to.text, "--to", options, options.to)) return status;
    }
    return 0;
}

int PositionRange(const ToolContext& context, const Collected& c, const Instants& typed, Options& options) {
    const bool any = typed.from.given || typed.to.given || c.stepGiven;
    if (!any) {
        options.source = typed.input ? Source::Input : typed.single.given ? Source::Single : Source::Now;
        options.single = options.nowSeconds;
        if (options.source == Source::Single) return ReadArgument(context, typed.single.text, "", options, options.single);
        return options.source == Source::Now ? CheckNow(context, options) : 0;
    }
    if (!typed.from.given || !typed.to.given || !c.stepGiven) {
        const char* missing = !typed.from.given ? "--from" : !typed.to.given ? "--to" : "--step";
        return UsageFault(context.err, "a range needs --from, --to and --step; missing", missing);
    }
    if (typed.input || typed.single.given) {
        return UsageFault(context.err, "a range takes no other instant; got", typed.input ? "-" : typed.single.text);
    }
    options.source = Source::Range;
    options.stepSeconds = c.stepSeconds;
    if (int status = ReadArgument(context, typed.from.text, "--from", options, options.from)) return status;
    return ReadArgument(context, typed.to.text, "--to", options, options.to);
}

// The day --night DATE names (days from 1970-01-01): a date without a time.
const char* ReadNightDate(const std::string& text, int64_t nowSeconds, int64_t& days) {
    const InstantReading reading = ReadInstant(text, nowSeconds);
    if (reading.fault != nullptr) return reading.fault;
    if (text.find(':') != std::string::npos || !reading.localClock) {
        return "a night is named by the date of its evening alone (DD/MM/YYYY or YYYY-MM-DD)";
    }
    days = reading.seconds / SecondsPerDay;  // midnight, never before 0000-01-01: exact
    return nullptr;
}

// The date of a night's evening at the place: the night of a date begins between noon and
// the next noon of local mean solar time (see NightOfDate).
int64_t EveningOf(int64_t seconds, const ObserverPlace& place) {
    const int64_t solar = seconds + std::llround(place.longitude * 240) - SecondsPerDay / 2;
    return (solar >= 0 ? solar : solar - SecondsPerDay + 1) / SecondsPerDay;
}

// Empty, or why a night (or, at a date without one, the day looked at) cannot be computed:
// it lies or reaches outside the instants the theory holds.
std::string NightOutside(const Options& options, const NightSpan& span, const Night& night) {
    int64_t first = span.start, last = span.end - 1;
    if (!night.ordinary) {
        // The 24 hours from the date's noon by local mean solar time, which NightOfDate looks at.
        first = night.days * SecondsPerDay + SecondsPerDay / 2 - std::llround(options.place.longitude * 240);
        last = first + SecondsPerDay - 1;
    }
    if (WithinTheory(options, first) && WithinTheory(options, last)) return "";
    const CivilTime date = CivilFromSeconds(night.days * SecondsPerDay);
    char evening[64];
    std::snprintf(evening, sizeof evening, "%02u/%02u/%04lld", date.day, date.month, static_cast<long long>(date.year));
    const bool reaches = WithinTheory(options, first) || WithinTheory(options, last);
    return std::string("--night: the ") + (night.ordinary ? "night" : "day") + " of " + evening + ", " + IsoText(first, false) +
           " to " + IsoText(last, false) + (reaches ? ", reaches " : ", lies ") + OutsideTheTheory(options);
}

// The nights asked for, from the first (the night of the date, or the coming one) on.
int CollectNights(const ToolContext& context, const Collected& c, const std::string& date, Options& options) {
    const double limit = -options.limits.sunDown;
    NightSpan span;
    int64_t days = 0;
    if (date.empty()) {
        span = NextNight(context.nowSeconds, options.site, limit);
        days = EveningOf(span.fault == nullptr && span.kind == NightKind::Night ? span.start : context.nowSeconds,
                         options.place);
    } else {
        if (const char* fault = ReadNightDate(date, context.nowSeconds, days)) {
            return Fail(context.err, (std::string("--night: ") + fault).c_str(), date);
        }
        span = NightOfDate(days, options.site, limit);
    }
    const std::string shown = date.empty() ? std::string("--night") : date;
    for (int k = 0; k < c.nights; ++k) {
        if (k > 0) span = NightOfDate(days + k, options.site, limit);
        if (span.fault != nullptr) return Fail(context.err, (std::string("--night: ") + span.fault).c_str(), shown);
        Night night;
        night.days = days + k;
        night.ordinary = span.kind == NightKind::Night && span.end - span.start <= SecondsPerDay;
        night.start = span.start;
        night.end = span.end;
        if (!night.ordinary) night.none = NoNightLine(span, options.place, night.days, limit);
        const std::string outside = NightOutside(options, span, night);
        if (!outside.empty()) return Fail(context.err, outside.c_str(), shown);
        options.nights.push_back(night);
    }
    return 0;
}

// --night: the events of each night, or with --step the positions through it. A place and date
// without an ordinary night (no nightfall, or a night of more than a day) have no range; when
// no date asked for has one, the run says so for each and ends.
int NightRange(const ToolContext& context, const Collected& c, const Instants& typed, Options& options) {
    if (typed.from.given || typed.to.given) {
        return UsageFault(context.err, "--night is the range itself and takes no", typed.from.given ? "--from" : "--to");
    }
    if (typed.input || typed.single.given) {
        return UsageFault(context.err, "--night is the range itself and takes no instant; got",
                          typed.input ? "-" : typed.single.text);
    }
    if (int status = CollectNights(context, c, c.night.empty() ? std::string() : c.night[0], options)) return status;
    bool any = false;
    for (const Night& night : options.nights) {
        if (!night.ordinary) continue;
        if (!any) options.from = night.start;
        options.to = night.end - 1;  // the night's end is the first second of daylight
        any = true;
    }
    if (!any) {
        std::fflush(context.out);
        for (const Night& night : options.nights) std::fprintf(context.err, "korvel-positions: %s\n", night.none.CStr());
        return NoNight;
    }
    if (options.mutual && c.stepGiven) {
        return UsageFault(context.err, "--mutual finds its own times and takes no", "--step");
    }
    if (!options.events && !options.mutual) {
        options.source = Source::Range;
        options.stepSeconds = c.stepSeconds;
    }
    return 0;
}

// A number of degrees for a --visible limit, as a field of --place is typed.
int ReadLimit(const ToolContext& context, const char* option, const std::string& text, double& degrees) {
    if (!ReadDecimalNumber(text, degrees)) {
        return Fail(context.err, (std::string(option) + ": not a number of degrees").c_str(), text);
    }
    return 0;
}

// What the planet's options take and leave: the model has no planet; its rows are of instants,
// not an event list, nor the moons' vectors.
int PlanetFaults(const ToolContext& context, const CLI::App& app, const Collected& c) {
    const bool grs = app.count("--grs") > 0;
    if (c.model && (c.jupiter || grs)) {
        return Fail(context.err, "the model has no planet, only the moons' offsets: not with", c.jupiter ? "--jupiter" : "--grs");
    }
    if (!c.jupiter) return 0;
    for (const char* other : {"--events", "--ics", "--grs", "--vectors", "--moon", "--visible", "--mutual"}) {
        if (app.count(other) > 0) return Fail(context.err, "--jupiter writes the planet's rows at instants and takes no", other);
    }
    // A night without a step is the night's events.
    if (app.count("--night") > 0 && !c.stepGiven) return Fail(context.err, "--jupiter through a night needs its", "--step");
    return 0;
}

// "294", "294@2027-01-01,1.5": a System II longitude, and perhaps the date it was measured and
// its drift in degrees per 30 days from then. Returns what is wrong, or "".
std::string ReadSpot(const std::string& text, const Options& options, RedSpot& spot) {
    const std::size_t at = text.find('@');
    double longitude = 0;
    if (!ReadDecimalNumber(text.substr(0, at), longitude)) return "not a System II longitude in degrees";
    if (!(longitude >= 0 && longitude <= 360)) return "the longitude lies outside 0 to 360 degrees";
    spot = RedSpot{longitude, options.nowSeconds, 0};
    if (at == std::string::npos) return "";
    const std::string drift = text.substr(at + 1);
    const std::size_t comma = drift.rfind(',');
    if (comma == std::string::npos || comma == 0) {
        return "malformed drift (expected LON@DATE,RATE: RATE degrees per 30 days from DATE)";
    }
    const std::string fault = ReadTypedInstant(drift.substr(0, comma), options, spot.at);
    if (!fault.empty()) return "the drift's date: " + fault;
    if (!ReadDecimalNumber(drift.substr(comma + 1), spot.drift)) {
        return "malformed drift (expected LON@DATE,RATE: RATE degrees per 30 days from DATE)";
    }
    if (!(std::fabs(spot.drift) <= MaxRedSpotDrift)) return "the drift lies outside -360 to 360 degrees per 30 days";
    return "";
}

// The place, what --visible keeps, and the clock of --local.
int ReadObserver(const ToolContext& context, const CLI::App& app, const Collected& c, Options& options) {
    if (app.count("--place") > 0) {
        const PlaceReading reading = ReadPlace(c.place);
        if (reading.fault != nullptr) return Fail(context.err, (std::string("--place: ") + reading.fault).c_str(), c.place);
        options.hasPlace = true;
        options.place = reading.place;
        options.site = SiteOf(options.place);
        options.style.site = &options.site;
    }
    const bool night = app.count("--night") > 0;
    if (c.visible && !options.hasPlace) return UsageFault(context.err, "--visible needs the observer's", "--place");
    if (night && !options.hasPlace) return UsageFault(context.err, "--night needs the observer's", "--place");
    if (app.count("--nights") > 0 && !night) return UsageFault(context.err, "--nights counts the nights of", "--night");
    options.visible = c.visible;
    const bool above = app.count("--jupiter-above") > 0, below = app.count("--sun-below") > 0;
    // The chart shades the hours when Jupiter can be watched by the same limits.
    const bool chart = app.count("--chart") > 0 && options.hasPlace;
    if (above && !c.visible && !chart) return UsageFault(context.err, "--jupiter-above is a limit of", "--visible");
    if (below && !c.visible && !night && !chart) return UsageFault(context.err, "--sun-below is a limit of", "--visible");
    if (above && ReadLimit(context, "--jupiter-above", c.jupiterAbove, options.limits.jupiterUp)) return BadInput;
    if (below && ReadLimit(context, "--sun-below", c.sunBelow, options.limits.sunDown)) return BadInput;
    // Each limit checked alone, so that the fault names the value it is about.
    if (const char* fault = VisibilityLimitsFault(VisibilityLimits{options.limits.jupiterUp, 0})) {
        return Fail(context.err, (std::string("--jupiter-above: ") + fault).c_str(), c.jupiterAbove);
    }
    if (const char* fault = VisibilityLimitsFault(VisibilityLimits{0, options.limits.sunDown})) {
        return Fail(context.err, (std::string("--sun-below: ") + fault).c_str(), c.sunBelow);
    }
    if (c.local) {
        ReadSystemTimeZone();
        if (const char* fault = TimeZoneFault()) {
            // Without TZ the fault is the system's own zone, which the message names: there is no
            // text to show beside it.
            const char* tz = std::getenv("TZ");
            if (tz == nullptr) {
                std::fprintf(context.err, "korvel-positions: --local: %s\n", fault);
                return BadInput;
            }
            return Fail(context.err, (std::string("--local: ") + fault).c_str(), tz);
        }
        options.style.local = true;
        options.style.showOffset = true;
        const FixedText<64> zone = TimeZoneName();
        options.style.zone = zone == "the system's time zone" ? FixedText<64>("local") : zone;
    }
    return 0;
}

// Whether the system's zone shows an offset with seconds (a local mean time of old, +00:19:32)
// at some instant from..to: asked at both ends and every week between, or at 20000 instants
// for a longer span. An offset that lasts less between two of them may still come: its rows
// keep a blank before the next column, out of line by three.
bool OffsetsWithSeconds(int64_t from, int64_t to) {
    constexpr int64_t Week = 7 * SecondsPerDay;
    const int64_t step = (to - from) / 20000 > Week ? (to - from) / 20000 : Week;
    for (int64_t at = from;; at = to - at > step ? at + step : to) {
        int32_t offset = 0;
        if (LocalOffsetAt(at, offset) && offset % 60 != 0) return true;
        if (at == to) return false;
    }
}

// The instants the output can write, for the width of the table's time column: the range's,
// the one instant's, or for standard input all those the theory holds.
void SizeTheTimeColumn(Options& options) {
    if (!options.style.local) return;
    int64_t from = options.from, to = options.to;
    if (!options.events && options.source != Source::Range) {
        from = to = options.single;
        if (options.source == Source::Input) {
            from = options.theory->firstSecond > FirstInstantSeconds ? options.theory->firstSecond : FirstInstantSeconds;
            to = options.theory->lastSecond < LastInstantSeconds ? options.theory->lastSecond : LastInstantSeconds;
        }
    }
    options.style.offsetsWithSeconds = OffsetsWithSeconds(from, to);
}

// The style, the theory and the threads, from what was collected.
void HandOn(const ToolContext& context, const Collected& c, Options& options) {
    options.style = StyleFor(c.csv ? Format::Csv : c.json ? Format::Json : Format::Table, c.digits);
    options.style.iso = c.iso;
    options.style.tt = c.tt;
    options.style.vectors = c.vectors;
    // The table is read by people: its numbers line up on the point, unless digits are asked for.
    if (options.style.format == Format::Table && !c.digitsGiven) options.style.decimals = 3;
    uint8_t moons = 0;
    for (int moon : c.moons) moons = static_cast<uint8_t>(moons | 1 << moon);
    if (moons != 0) options.style.moons = moons;
    if (c.offsetGiven) {
        options.localOffset = c.offsetSeconds;
        options.style.showOffset = true;
        options.style.offsetSeconds = c.offsetSeconds;
    }
    options.theory = context.theory;
    if (context.theory == nullptr || c.precise || c.tt) options.theory = &PreciseTheory(c.tt ? TimeScale::TT : TimeScale::UT);
    if (c.model) options.theory = &ModelTheory();
    // The model's outputs stay as they always were; every other theory's say what they are.
    if (options.theory != &ModelTheory()) {
        options.theoryTitle = FixedText<160>("Computed with the ");
        options.theoryTitle.Append(options.theory->name);
        options.theoryTitle.Append(" theory: ");
        options.theoryTitle.Append(options.theory->sources);
        options.style.theoryTitle = options.theoryTitle.CStr();
        options.style.theoryName = options.theory->name;
    }
    // The clock reads UT; in TT it is Delta T later, to the nearest second.
    options.nowSeconds = c.tt ? std::llround(TtSecondsOf(context.nowSeconds, TimeScale::UT)) : context.nowSeconds;
    options.threads = c.threads != 0 ? c.threads : context.cores;
    if (options.threads < 1) options.threads = 1;
    if (options.threads > MaxThreads) options.threads = MaxThreads;
    options.calendar = c.ics;
    options.picture = !c.chart.empty() ? Picture::Chart : !c.sky.empty() ? Picture::Sky : Picture::None;
    options.picturePath = options.picture == Picture::Chart ? c.chart : c.sky;
    options.view = c.view;
    options.skyWidth = c.size;
}

// --chart: the calendar month of --from (or of now) by the output's clock, or --from to --to,
// or with --place the night; --sky: one instant, typed or now.
int PictureInstants(const ToolContext& context, const Collected& c, const Instants& typed, Options& options,
                    bool night) {
    if (c.stepGiven) return UsageFault(context.err, "a picture takes no", "--step");
    if (typed.input) return UsageFault(context.err, "a picture reads no standard input; got", "-");
    if (options.picture == Picture::Sky) {
        if (night || typed.from.given || typed.to.given) {
            return UsageFault(context.err, "--sky shows one instant, and takes no",
                              night ? "--night" : typed.from.given ? "--from" : "--to");
        }
        options.single = options.nowSeconds;
        if (typed.single.given) return ReadArgument(context, typed.single.text, "", options, options.single);
        return CheckNow(context, options);
    }
    if (typed.single.given) return UsageFault(context.err, "--chart draws a range: give its start as --from, not", typed.single.text);
    if (night) {
        if (int status = NightRange(context, c, typed, options)) return status;
    } else {
        int64_t at = options.nowSeconds;
        if (typed.from.given) {
            if (int status = ReadArgument(context, typed.from.text, "--from", options, at)) return status;
        } else if (int status = CheckNow(context, options)) {
            return status;
        }
        if (typed.to.given) {
            options.from = at;
            if (int status = ReadArgument(context, typed.to.text, "--to", options, options.to)) return status;
        } else {
            // A month at either end of the theory's span is cut to it.
            MonthAround(options.style, at, options.from, options.to);
            options.from = std::max(options.from, options.theory->firstSecond);
            options.to = std::min(options.to, options.theory->lastSecond);
        }
    }
    if (options.to < options.from) {
        return Fail(context.err, "the range ends before it starts: --to is earlier than --from", typed.to.text);
    }
    if (options.to - options.from > ChartDaysAtMost * SecondsPerDay) {
        return Fail(context.err, "--chart: a range of at most 366 days, not to", typed.to.text);
    }
    return 0;
}

}  // namespace

int ParseCommandLine(int argc, char** argv, const ToolContext& context, Options& options) {
    CLI::App app;
    SetUpCommandLine(app, texts);
    Collected c;
    AddOptions(app, c, options);
    if (int status = ReadArguments(app, texts, argc, argv, context.out, context.err); status >= 0) return status;
    c.stepGiven = app.count("--step") > 0;
    c.offsetGiven = app.count("--utc-offset") > 0;
    c.digitsGiven = app.count("--digits") > 0;
    Instants typed;
    if (int status = JoinInstant(context, c.from, typed.from)) return status;
    if (int status = JoinInstant(context, c.to, typed.to)) return status;
    std::vector<std::string> lone;
    if (app.count("date") > 0) lone.push_back(c.loneDate);
    if (app.count("time") > 0) lone.push_back(c.loneTime);
    if (int status = JoinInstant(context, lone, typed.single)) return status;
    typed.input = typed.single.given && typed.single.text == "-";
    if (typed.input) typed.single = Typed{};
    // What only the precise theory has, and why the model has none of it.
    if (c.vectors && c.model) {
        return UsageFault(context.err, "--vectors is not for the model: it gives offsets on the sky, not places", "");
    }
    if (c.contacts && c.model) {
        std::fprintf(context.err, "korvel-positions: --contacts is not for the model: it has neither the moons' disks "
                                  "nor Jupiter's shadow\n");
        return BadInput;
    }
    if (options.mutual && c.model) {
        return UsageFault(context.err, "--mutual is not for the model: it has no shadows, nor the moons' sizes", "");
    }
    if (options.allDepths && !options.mutual) {
        return UsageFault(context.err, "--all-depths is a choice of", "--mutual");
    }
    if (c.tt && c.model) {
        return UsageFault(context.err, "--tt is not for the model: its times are minutes off, and TT's minute is "
                                       "lost in them", "");
    }
    if (int status = PlanetFaults(context, app, c)) return status;
    // The observer's sky, nights and calendars keep the clocks of the place, which are UT's;
    // vectors are places in space, not sights from a place.
    for (const char* observer : {"--place", "--night", "--local", "--ics"}) {
        if (app.count(observer) == 0) continue;
        if (c.tt) return UsageFault(context.err, "--tt is for comparing with ephemerides and takes no", observer);
        if (c.vectors) return UsageFault(context.err, "--vectors gives places in space and takes no", observer);
    }
    HandOn(context, c, options);
    if (int status = ReadObserver(context, app, c, options)) return status;
    const bool night = app.count("--night") > 0;
    if (options.picture == Picture::None) {
        for (const char* option : {"--view", "--size"}) {
            if (app.count(option) > 0) return UsageFault(context.err, "a picture's option, for --chart or --sky:", option);
        }
    } else {
        if (app.count("--size") > 0 && options.picture == Picture::Chart) {
            return UsageFault(context.err, "--size is the width of --sky's picture; the chart's page is fixed:", "--size");
        }
        if (options.mutual) {
            return UsageFault(context.err, "a picture takes no --mutual: the chart marks the range's mutual events anyway",
                              "");
        }
        const int status = PictureInstants(context, c, typed, options, night);
        return status != 0 ? status : -1;
    }
    // A calendar holds events, and so does a night without a step to give positions at; the
    // mutual events are a list of their own.
    options.events = !options.mutual && (options.events || c.ics || (night && !c.stepGiven));
    if (options.mutual && options.theory->computeMutual == nullptr) {
        return UsageFault(context.err, "--mutual needs the sizes and shadows of the precise theory", "");
    }
    if (options.visible && !options.events && !options.mutual) {
        return UsageFault(context.err, "positions are not chosen by what is visible: give --events or --ics with",
                          "--visible");
    }
    options.jupiter = c.jupiter;
    if (app.count("--grs") > 0) {
        if (!options.events) {
            return Fail(context.err, "--grs adds the Red Spot's transits to the event list: give --events with", "--grs");
        }
        const std::string fault = ReadSpot(c.grs, options, options.spot);
        if (!fault.empty()) return Fail(context.err, ("--grs: " + fault).c_str(), c.grs);
        options.hasSpot = true;
    }
    if (c.contacts && !options.events) {
        return UsageFault(context.err, "contacts are events, not positions: give --events or --ics with", "--contacts");
    }
    options.contacts = c.contacts;
    options.style.contacts = c.contacts;
    const int status = night                              ? NightRange(context, c, typed, options)
                       : options.events || options.mutual ? EventRange(context, c, typed, options)
                                                          : PositionRange(context, c, typed, options);
    if (status != 0) return status;
    const bool backwards =
        (options.events || options.mutual || options.source == Source::Range) && options.to < options.from;
    if (backwards) {
        return Fail(context.err, "the range ends before it starts: --to is earlier than --from",
                    typed.to.given ? typed.to.text : "--to");
    }
    SizeTheTimeColumn(options);
    return -1;
}

std::string ReadTypedInstant(std::string_view text, const Options& options, int64_t& seconds) {
    // The tool writes TT as " TT" after the time: with --tt it reads it so too.
    std::string_view bare = text;
    while (!bare.empty() && (bare.back() == ' ' || bare.back() == '\t')) bare.remove_suffix(1);
    const std::size_t size = bare.size();
    const bool marked = size > 3 && (bare[size - 3] == ' ' || bare[size - 3] == '\t') &&
                        (bare[size - 2] | 0x20) == 't' && (bare[size - 1] | 0x20) == 't';
    if (marked && !options.style.tt) return "a time in TT is read with --tt only";
    if (marked) bare.remove_suffix(2);
    int64_t typed = 0;
    if (options.style.local) {
        const LocalTimeReading reading = ReadLocalInstant(bare, options.nowSeconds);
        if (!reading.ok) return std::string(reading.fault.View());
        typed = reading.seconds;
    } else {
        const InstantReading reading = ReadInstant(bare, options.nowSeconds, options.localOffset);
        if (reading.fault != nullptr) return reading.fault;
        if (reading.zoned && options.style.tt) return "with --tt instants are TT and take no zone (a zone is UT's)";
        typed = reading.seconds;
    }
    if (options.style.showOffset) {
        const int64_t clock = typed + OutputOffset(options, typed);
        if (clock < FirstInstantSeconds || clock > LastInstantSeconds) {
            return options.style.local ? "outside the years 0000 to 9999 in local time"
                                       : "outside the years 0000 to 9999 at the --utc-offset";
        }
    }
    if (!WithinTheory(options, typed)) return OutsideTheTheory(options);
    seconds = typed;
    return "";
}
