#pragma once
// Pictures as PNG files through libpng: in indexed colour where a palette
// holds the picture's colours (a screen has at most 17), else 8-bit RGB.

#include <string>
#include <vector>

#include "frontends/pixels/raster.h"

namespace logarix::pixels {

// The picture as the bytes of a PNG file, compressed for speed over size;
// empty when libpng failed.
std::vector<char> EncodePng(const Picture& picture);

// Writes the picture to path as ReplaceFile does (an older file stays whole
// when writing fails); returns an empty string, or why it failed.
std::string WritePng(const std::string& path, const Picture& picture);

// Reads a PNG file as an 8-bit RGB picture; returns an empty string, or why
// it failed.
std::string ReadPng(const std::string& path, Picture& picture);

}  // namespace logarix::pixels
