// The moments at which the tests of the end of the process end a headless
// Korvel (tests/support/headless_korvel.cpp): how far the script drives the
// assembler loop, and the source it assembles there. The test writes the
// source into the case's folder, the child drives its program thread to the
// moment and says READY.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace process_end {

// How far the script drives the assembler loop before it says READY.
enum class Stage {
  FileDialog,  // the dialog "Assemblerdatei öffnen" waits
  Question,    // the source is chosen, "Default CPU 65QV24" waits
  Assembling,  // the last option is answered: the source is being assembled
  Starting,    // the run is answered with J and the key taken: load, initialisation, reset
  Running,     // the program runs and shows Moment::shown
  Launching,   // the run is answered with J and its set-up is at Moment::step
};

// The program every source assembles ({program}), its source, which the
// script chooses, and its object file.
inline constexpr const char* kProgram = "program";
inline const std::string kSourceName = std::string(kProgram) + ".asm";
inline const std::string kObjectName = std::string(kProgram) + ".obj";
// What the programs print when a file call fails; the script then gives up.
inline constexpr const char* kProgramFailed = "Dateiaufruf gescheitert";
// DuringSave saves kSavedName over and over in the folder, and once before
// in its subfolder kReferenceFolder: the whole new content.
inline constexpr const char* kSavedName = "target.obj";
inline constexpr const char* kReferenceFolder = "ref";
// FileHeldOpenWritten opens kHeldName (as long as kHeldText: a buffer is
// written only before its end) for writing, writes kHeldText over it (the
// string, then "!" as a byte) and leaves it open.
inline constexpr const char* kHeldName = "held.txt";
inline constexpr const char* kHeldText = "Zurueckgeschrieben!";

// The sources name what they share with the checks by placeholders, which
// SourceFor fills in: {program}, {folder} (the case's folder, ending in "/"), {shown}
// (Moment::shown), {saved}, {reference}, {held}, {written} (kHeldText but
// its last character), {last} (that character's code) and {failed}.

// Prints its line over and over.
inline constexpr const char* kRun65 = R"(
 cpu 65QV24
 org $1000
 obj {program}
 lbl again
 ldx #0
 lbl next
 lda text,x
 beq again
 cop #2
 inx
 bra next
 lbl text
 bch "{shown} "
 dcb 0
)";

// Core 0 starts cores 1 to 3 in a loop, prints its line and loops too.
inline constexpr const char* kCores68 = R"(
 cpu 68QV64
 org $10000
 obj {program}
 corerun #1,spin
 corerun #2,spin
 corerun #3,spin
 move.x #text,r2
 lbl next
 clr.x r0
 move.b (r2)+,r0
 beq.b forever
 move.x $40,r1
 jsr.x (r1)
 bra.b next
 lbl forever
 bra.b forever
 lbl spin
 add.x #1,r3
 bra.b spin
 lbl text
 bch "{shown}"
 dcb 13,0
)";

// Where the 65QV24 programs' file calls go when one fails: kProgramFailed
// in the console, and a halt.
inline constexpr const char* kFailure65 = R"(
 lbl fail
 ldx #0
 lbl failnext
 lda failtext,x
 beq failwait
 cop #2
 inx
 bra failnext
 lbl failwait
 bra failwait
 lbl failtext
 bch "{failed}"
 dcb 0
)";

// Saves $20000..$5FFFF (zeros) as {saved}: once in {reference}/, then over
// and over in the folder.
inline constexpr const char* kSaver65 = R"(
 cpu 65QV24
 org $1000
 obj {program}
 lda.l #refdir
 jsr prefix
 jsr save
 lda.l #folder
 jsr prefix
 ldx #0
 lbl shownext
 lda text,x
 beq loop
 cop #2
 inx
 bra shownext
 lbl loop
 jsr save
 bra loop
 lbl prefix
 sta.l $00
 cop #$82
 bne fail
 rts
 lbl save
 lda.l #name
 sta.l $00
 lda.l #$20000
 sta.l $04
 lda.l #$5FFFF
 sta.l $08
 cop #$9D
 bne fail
 rts
 lbl text
 bch "{shown}"
 dcb 0
 lbl name
 bst "{saved}"
 lbl refdir
 bst "{folder}{reference}/"
 lbl folder
 bst "{folder}"
)";

// Opens {held} as file 1 for writing, writes {written} (a string) and {last}
// (a byte) into its buffer and waits with the file open, 10 ms at a time.
inline constexpr const char* kHeld65 = R"(
 cpu 65QV24
 org $1000
 obj {program}
 lda.l #folder
 sta.l $00
 cop #$82
 bne fail
 lda.l #name
 sta.l $00
 lda #1
 sta $04
 sta $05
 cop #$8A
 bne fail
 lda.l #text
 sta.l $00
 cop #$95
 bne fail
 lda #1
 sta $00
 lda #{last}
 sta $01
 cop #$91
 bne fail
 ldx #0
 lbl shownext
 lda shown,x
 beq wait
 cop #2
 inx
 bra shownext
 lbl wait
 lda.l #10
 cop #87
 bra wait
 lbl shown
 bch "{shown}"
 dcb 0
 lbl name
 bst "{held}"
 lbl text
 bst "{written}"
 lbl folder
 bst "{folder}"
)";

// Lines enough that the assembly, under the sanitizers, takes longer than
// the end may take (kTaskEndSeconds): the end must not wait for it.
inline constexpr int kBigSourceBlocks = 250000;

inline std::string BigSource() {
  std::string text = " cpu 65QV24\n org $1000\n obj {program}\n";
  text.reserve(size_t(kBigSourceBlocks) * 48);
  for (int i = 0; i < kBigSourceBlocks; ++i) {
    const std::string n = std::to_string(i);
    text.append(" lbl l").append(n).append("\n lda.l #l").append(n).append("\n sta.l $2000\n");
  }
  return text + " rts\n";
}

// What the moment's program does with files beside the source.
enum class Files {
  None,
  Saves,      // kSavedName, over and over
  HoldsOpen,  // kHeldName, written and open
  // As Saves and HoldsOpen, while another process holds the lock of the
  // file, which has a second name (kLinkSuffix appended) and so is written
  // in place in its turn.
  SavesLocked,
  HoldsOpenLocked,
};
inline constexpr const char* kLinkSuffix = ".link";

// The step of a run's set-up that initialises the machine, as the launcher
// names it to its step hook (app_LaunchStepHook).
inline constexpr const char* kStepInit = "init";

// The file whose lock the test holds while the child runs; nullptr for none.
inline const char* LockedFile(Files files) {
  return files == Files::SavesLocked ? kSavedName : files == Files::HoldsOpenLocked ? kHeldName : nullptr;
}

struct Moment {
  const char* name;
  Stage stage;
  bool cpu68;  // "Default CPU 68QV64" answered with J
  Files files;
  // The source with its placeholders; nullptr: the moment needs none.
  std::string (*source)();
  const char* shown = "";                // in the console once the program runs
  std::vector<const char*> logged = {};  // log lines that have come by READY
  // Launching: the step of the run's set-up at which the end begins: the
  // set-up looked at the stop before, waits there for the end, then goes on
  // with the step along with the end. At kStepInit it waits only for the
  // quit to be asked for, so that the end meets the initialisation amid it.
  const char* step = nullptr;
};

// The moment's source for the folder (ending in "/"); "" without one.
inline std::string SourceFor(const Moment& moment, const std::string& folder) {
  if (!moment.source) return "";
  const std::string held = kHeldText;
  char last[8];
  std::snprintf(last, sizeof last, "$%02X", static_cast<unsigned char>(held.back()));
  const std::pair<std::string, std::string> values[] = {
      {"{program}", kProgram},
      {"{folder}", folder},
      {"{shown}", moment.shown},
      {"{saved}", kSavedName},
      {"{reference}", kReferenceFolder},
      {"{held}", kHeldName},
      {"{written}", held.substr(0, held.size() - 1)},
      {"{last}", last},
      {"{failed}", kProgramFailed},
  };
  std::string text = moment.source();
  for (const auto& [name, value] : values)
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
      text.replace(at, name.size(), value);
  return text;
}

inline const std::vector<Moment>& Moments() {
  static const std::vector<Moment> moments = {
      {"FileDialog", Stage::FileDialog, false, Files::None, nullptr},
      {"Question", Stage::Question, false, Files::None, [] { return std::string(kRun65); }},
      {"Assembling", Stage::Assembling, false, Files::None, BigSource},
      {"RunStarting", Stage::Starting, true, Files::None, [] { return std::string(kCores68); }},
      {"Run65", Stage::Running, false, Files::None, [] { return std::string(kRun65); }, "Run65 laeuft"},
      {"Run68FourCores", Stage::Running, true, Files::None, [] { return std::string(kCores68); },
       "Vier Kerne laufen",
       {"cpu68_Core01: Core started", "cpu68_Core02: Core started", "cpu68_Core03: Core started"}},
      {"DuringSave", Stage::Running, false, Files::Saves, [] { return std::string(kSaver65) + kFailure65; },
       "Sichern laeuft"},
      {"FileHeldOpenWritten", Stage::Running, false, Files::HoldsOpen,
       [] { return std::string(kHeld65) + kFailure65; }, "Datei offen"},
      {"LaunchBeforeClear", Stage::Launching, true, Files::None, [] { return std::string(kCores68); }, "", {}, "clear"},
      {"LaunchInsideClear", Stage::Launching, true, Files::None, [] { return std::string(kCores68); }, "", {},
       "clearing"},
      {"LaunchInsideInit", Stage::Launching, true, Files::None, [] { return std::string(kCores68); }, "", {},
       kStepInit},
      {"LaunchLoad", Stage::Launching, true, Files::None, [] { return std::string(kCores68); }, "", {}, "load"},
      {"LaunchReset", Stage::Launching, true, Files::None, [] { return std::string(kCores68); }, "", {}, "reset"},
      {"SaveWhileLockedElsewhere", Stage::Running, false, Files::SavesLocked,
       [] { return std::string(kSaver65) + kFailure65; }, "Sichern laeuft"},
      {"FileHeldOpenLockedElsewhere", Stage::Running, false, Files::HoldsOpenLocked,
       [] { return std::string(kHeld65) + kFailure65; }, "Datei offen"},
  };
  return moments;
}

inline const Moment* FindMoment(const std::string& name) {
  for (const Moment& moment : Moments())
    if (name == moment.name) return &moment;
  return nullptr;
}

}  // namespace process_end
