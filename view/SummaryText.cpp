/*
 * Builds the lines the burst view shows for a running burst and for a finished one.
 * EndedBurstLines puts how the burst ended first and appends what SummaryLines returns, which in
 * turn takes its gap and step lines from the local helpers. Nothing is kept between calls: each
 * text follows from its arguments alone.
 */
#include "view/SummaryText.h"

#include "view/EngineeringText.h"
#include "view/TimeText.h"

namespace {
std::string GapsText(const TLogSummary& S) {
  if (S.Gaps == 0) return "Timestamp gaps: none";
  return "Timestamp gaps: " + CountText(S.Gaps) + ", the largest " +
         EngineeringSeconds(static_cast<double>(S.LargestGapUs));
}

// Has no wording for zero, unlike GapsText: SummaryLines asks for it only when StepsBack is above
// 0.
std::string StepsBackText(const TLogSummary& S) {
  return "Time steps back: " + CountText(S.StepsBack) + ", the largest " +
         EngineeringSeconds(static_cast<double>(S.LargestStepBackUs));
}
}  // namespace

std::string ArmedText(const std::string& LocalTime) { return "Armed at " + LocalTime; }

std::string ElapsedText(std::uint32_t ElapsedUs, std::uint32_t DurationUs) {
  return EngineeringSeconds(ElapsedUs) + " of " + EngineeringSeconds(DurationUs);
}

std::vector<std::string> LoggingLines(std::uint64_t Records, std::uint64_t Bytes) {
  return {"Records logged: " + CountText(Records), "Bytes written: " + CountText(Bytes)};
}

std::vector<std::string> SummaryLines(const TLogSummary& S, const std::string& FileName, std::uint64_t FileBytes) {
  const std::string File = "File: " + FileName + ", " + EngineeringText(static_cast<double>(FileBytes), "B");
  // Returns before the times are formatted, since without records there is no covered time to
  // give.
  if (S.Records == 0) return {HeaderOnlyText, File};
  std::vector<std::string> Lines{
      "Records: " + CountText(S.Records),
      "Time covered: " + EngineeringSeconds(S.FirstUs) + " to " + EngineeringSeconds(S.LastUs), GapsText(S)};
  // Only a log whose time steps back has the line: most never do.
  if (S.StepsBack > 0) Lines.push_back(StepsBackText(S));
  Lines.push_back("Simultaneous A/B changes: " + CountText(S.Simultaneous));
  Lines.push_back(File);
  return Lines;
}

std::vector<std::string> EndedBurstLines(const TLogSummary& Summary, const std::string& FileName,
                                         std::uint64_t FileBytes, const TBurstEnd& End) {
  std::vector<std::string> Lines;
  if (!End.CauseLine.empty()) Lines.push_back(End.CauseLine);
  if (End.CutShort) Lines.push_back("Cut short at " + ElapsedText(Summary.LastUs, End.DurationUs) + ".");
  // A burst without records gets this line and then HeaderOnlyText from SummaryLines, so both the
  // missing trigger and the bare file are told.
  if (Summary.Records == 0) Lines.push_back(NoTriggerText);
  const std::vector<std::string> Rest = SummaryLines(Summary, FileName, FileBytes);
  Lines.insert(Lines.end(), Rest.begin(), Rest.end());
  return Lines;
}
