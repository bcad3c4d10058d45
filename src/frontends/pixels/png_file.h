#pragma once
// Pictures as PNG files: 8-bit RGB, through libpng.

#include <string>
#include <vector>

#include "frontends/pixels/raster.h"

namespace logarix::pixels {

// The picture as the bytes of a PNG file; empty when libpng failed.
std::vector<char> EncodePng(const Picture& picture);

// Writes the picture to path as ReplaceFile does (an older file stays whole
// when writing fails); returns an empty string, or why it failed.
std::string WritePng(const std::string& path, const Picture& picture);

// Reads a PNG file as an 8-bit RGB picture; returns an empty string, or why
// it failed.
std::string ReadPng(const std::string& path, Picture& picture);

}  // namespace logarix::pixels
