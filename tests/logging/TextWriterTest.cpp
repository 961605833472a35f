#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "logging/Exceptions.h"
#include "logging/TextWriter.h"
#include "support/TempDir.h"
#include "support/WriteHook.h"

namespace {
// Whole CR LF lines of about Bytes bytes, numbered from First, so that every byte's
// place shows.
std::string Lines(std::size_t Bytes, std::size_t First = 0) {
  std::string Text;
  for (std::size_t N = First; Text.size() < Bytes; ++N) Text += std::to_string(N) + ",0.5," + std::to_string(N * 7) + "\r\n";
  return Text;
}
}  // namespace

TEST(TextWriter, AFailedWriteEndsTheFileOnItsLastWholeLineOrRecord) {
  const std::string Head = "header,line\r";  // its LF starts the body
  const std::string Body = "\n" + Lines(20000, 1000);
  const std::string All = Head + Body;
  struct Case {
    const char* Name;
    std::size_t Limit;  // the disk is full once the file is this long
  };
  const Case Cases[] = {
      {"within the head", 5},
      {"between a CR that went and its LF", Head.size()},
      {"on an LF whose CR went before", Head.size() + 1},
      {"within a later line", 9000},
      {"on a line's end", All.rfind("\r\n", 12000) + 2},
      {"within the last line", All.size() - 1},
  };
  for (const std::size_t RecordBytes : {std::size_t{0}, std::size_t{8}})
    for (const Case& C : Cases) {
      SCOPED_TRACE(std::string(C.Name) + (RecordBytes ? ", records" : ", lines"));
      TTempDir Dir;
      const std::string Name = Dir / "Log.csv";
      // The system takes what fits, then says the disk is full.
      TWriteHook Hook([&](TFileHandle Handle, const void* Buffer, std::size_t Count) {
        const std::uint64_t At = FileSeek(Handle, 0, TSeekOrigin::Current);
        if (At >= C.Limit) return TWriteResult{TWriteStatus::Failed, 0, ENOSPC};
        return SystemWrite(Handle, Buffer, std::min<std::uint64_t>(Count, C.Limit - At));
      });
      TLogStream Stream(Name, fmLogFile);
      TTextWriter Writer(Stream, 0, RecordBytes);
      EXPECT_THROW(
          {
            Writer.Write(Head.data(), Head.size());
            Writer.Write(Body.data(), Body.size());
          },
          EWriteError);
      Stream.SetSize(Writer.WholeEnd(Stream.Seek(0, 1)));
      const std::size_t LineEnd = C.Limit < 2 ? 0 : All.rfind("\r\n", C.Limit - 2);
      const std::size_t End =
          RecordBytes ? C.Limit / RecordBytes * RecordBytes : LineEnd == std::string::npos ? 0 : LineEnd + 2;
      EXPECT_EQ(ReadFile(Name), All.substr(0, End));
    }
}
