// vesk32-cli unpack: a compiled unit container unpacked as the unit
// information view does it.
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/container.h"
#include "cli/commands.h"

namespace vesk::cli {

namespace {

// Uncompresses one unit container and writes a result code, a byte count and the data to standard
// output. The signature comes from the control file unless --signature replaces it, and is set
// before Uncompress runs. The buffer is fetched only after a result of 0.
int RunUnpack(TCliContext& ctx, std::vector<std::string>& args) {
  std::string hex;
  bool hasSignature = TakeOption(args, "--signature", hex);
  if (args.size() != 1) return UsageError("unpack FILE [--signature HEX]");
  TVyComp comp;
  comp.PassWord = PcuSignatureFromControlFile(ctx.programFolder);
  if (hasSignature && !ParsePcuSignature(hex, comp.PassWord)) {
    return UsageError("signature must be 1 to 4 hex digits: " + hex);
  }
  comp.FileSource = args[0];
  int result = comp.Uncompress();
  std::printf("result: %d\n", result);
  if (result != 0) return ExitFailed;
  const char* data = nullptr;
  int32_t count = 0;
  comp.GetBuffer(data, count);
  std::printf("count: %d\n", count);
  // Written by count, so zero bytes inside the data do not end the output, and no line break is
  // added.
  std::fwrite(data, 1, static_cast<size_t>(count), stdout);
  return ExitOk;
}

const bool registered = RegisterCommand({"unpack", "unpack FILE [--signature HEX]", RunUnpack});

}  // namespace
}  // namespace vesk::cli
