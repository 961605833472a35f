// The text of one record's line, written straight into the log's text: the number
// texts that spare formatting most fields and the state one line hands the next.
// Defined here whole, so that the block step's hot loop inlines it.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "format/CsvFormat.h"
#include "format/Sample.h"
#include "format/VoltTable.h"

namespace LineFormat {

inline constexpr std::size_t NoteBytes = sizeof SimultaneousNote - 1;
inline constexpr std::size_t DigitalBytes = 8;  // ",0,1,0,1"

using TDigitalTexts = std::array<std::array<char, DigitalBytes>, 16>;

constexpr TDigitalTexts MakeDigitalTexts() {
  TDigitalTexts Texts{};
  for (std::size_t Bits = 0; Bits < Texts.size(); ++Bits)
    for (std::size_t D = 0; D < 4; ++D) {
      Texts[Bits][2 * D] = ',';
      Texts[Bits][2 * D + 1] = static_cast<char>('0' + ((Bits >> D) & 1));
    }
  return Texts;
}
inline constexpr TDigitalTexts DigitalTexts = MakeDigitalTexts();

// The quadrature step, indexed by what changed (bit 2: A, bit 3: B) and by the
// record's levels (bit 0: A, bit 1: B). A simultaneous change does not count.
inline constexpr std::array<std::int8_t, 16> QuadSteps = {
    0,  0,  0,  0,   // nothing changed
    -1, 1,  1,  -1,  // A changed: up when A and B now differ
    1,  -1, -1, 1,   // B changed: down when A and B now differ
    0,  0,  0,  0,   // both changed
};

// What changed in A and B since the previous record's bits Prev (bit 0: A, bit 1: B).
inline std::uint32_t ChangedAB(std::uint32_t Bits, std::int32_t Prev) {
  return (Bits ^ static_cast<std::uint32_t>(Prev)) & 3;
}
inline std::int32_t QuadStep(std::uint32_t Changed, std::uint32_t Bits) {
  return QuadSteps[(Changed << 2) | (Bits & 3)];
}

// Number fields are copied as whole buffers: NumberBytes of room behind P. A
// whole-buffer copy right after a byte of its source changed would wait for that
// store, so neither kind of text below is copied from where it was just formatted.
inline constexpr std::size_t NumberBytes = 16;

// The time of contiguous records counts up by one from line to line: the text of
// the next time is prepared a line ahead.
class TCountingText {
 public:
  // OnJump() is called when Value is not the previous value + 1.
  template <typename TOnJump>
  char* Write(char* P, std::uint32_t Value, TOnJump OnJump) {
    if (Value != FNext) {  // the copy then waits, but only after a gap
      OnJump();
      Format(Value);
    }
    std::memcpy(P, FText, NumberBytes);
    P += FLength;
    FNext = Value + 1;
    Increment();
    return P;
  }

 private:
  void Format(std::uint32_t Value) {
    FLength = static_cast<std::uint8_t>(std::to_chars(FText, FText + NumberBytes, Value).ptr - FText);
  }
  void Increment() {
    int I = FLength - 1;
    while (I >= 0 && FText[I] == '9') FText[I--] = '0';
    if (I >= 0) {
      ++FText[I];
    } else {  // 9...9 became 10...0
      FText[0] = '1';
      FText[FLength++] = '0';
    }
  }

  std::uint32_t FNext = 0;
  std::uint8_t FLength = 1;
  char FText[NumberBytes] = {'0'};
};

// The quadrature count mostly stays from line to line: its text is kept, and a
// changed count is formatted twice, into the line and into the kept text.
class TRepeatingText {
 public:
  // OnChange() is called when Value is not the previous value.
  template <typename TOnChange>
  char* Write(char* P, std::int32_t Value, TOnChange OnChange) {
    if (Value == FValue) {
      std::memcpy(P, FText, NumberBytes);
      return P + FLength;
    }
    OnChange();
    FValue = Value;
    FLength = static_cast<std::uint8_t>(std::to_chars(FText, FText + NumberBytes, Value).ptr - FText);
    return std::to_chars(P, P + NumberBytes, Value).ptr;
  }

 private:
  std::int32_t FValue = 0;
  std::uint8_t FLength = 1;
  char FText[NumberBytes] = {'0'};
};

inline char* CopySlot(char* P, const TVoltSlot& Slot) {
  std::memcpy(P, &Slot, VoltSlotBytes);
  return P + Slot.Length;
}

// What the next line depends on. The hot loop works on a local copy: the text is
// written through char pointers, which may alias any member but not a local, so
// the copy stays in registers instead of being reloaded after every store.
struct TLineState {
  std::int32_t Prev;
  std::int32_t Quad;
  std::uint32_t Last;
  TCountingText TimeText;
  TRepeatingText QuadText;

  // Notes, for the envelope, hears of what is rare: a time that does not follow the
  // previous line's (Jump), a count that differs from the previous line's (Quad) and
  // a simultaneous change (Simultaneous).
  template <typename TNotes>
  char* Write(char* P, const TSample& R, std::uint32_t T, std::uint32_t Trigger, const TVoltSlot* Slots0,
              const TVoltSlot* Slots1, TNotes Notes) {
    const std::uint32_t B = DigitalBits(R.Status);
    const std::uint32_t Changed = ChangedAB(B, Prev);
    Quad += QuadStep(Changed, B);
    P = TimeText.Write(P, Elapsed(Trigger, T), [Notes] { Notes.Jump(); });
    *P++ = ',';
    P = CopySlot(P, Slots0[R.ADC0]);
    *P++ = ',';
    P = CopySlot(P, Slots1[R.ADC1]);
    *P++ = ',';
    P = QuadText.Write(P, Quad, [Notes, this] { Notes.Quad(Quad); });
    std::memcpy(P, DigitalTexts[B].data(), DigitalBytes);
    P += DigitalBytes;
    if (Changed == 3) {
      Notes.Simultaneous();
      std::memcpy(P, SimultaneousNote, NoteBytes);
      P += NoteBytes;
    }
    *P++ = '\r';
    *P++ = '\n';
    Last = T;
    Prev = static_cast<std::int32_t>(B);
    return P;
  }
};

}  // namespace LineFormat
