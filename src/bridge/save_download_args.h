#pragma once

// The arguments of `save_download`: the file name, then the content.

#include <string>

#include "bridge/arguments.h"

namespace corvane::bridge {

struct SaveDownloadArgs {
  std::string filename;
  ByteArgument bytes;
};

inline constexpr auto kSaveDownloadArgs = args::schema<SaveDownloadArgs>(
    "save_download", args::required("filename", &SaveDownloadArgs::filename),
    args::required("bytes", &SaveDownloadArgs::bytes));

}  // namespace corvane::bridge
