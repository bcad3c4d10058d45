#include "platform/extended.h"

#include <cstring>

namespace logarix::platform {

#if !defined(LOGARIX_SOFT_X87)
namespace {

x87::Float80 Register(Extended x) {
  x87::Float80 f;
  std::memcpy(&f.significand, &x, sizeof f.significand);
  std::memcpy(&f.signExponent, reinterpret_cast<const char*>(&x) + sizeof f.significand,
              sizeof f.signExponent);
  return f;
}

Extended FromRegister(x87::Float80 f) {
  Extended x = 0;
  std::memcpy(&x, &f.significand, sizeof f.significand);
  std::memcpy(reinterpret_cast<char*>(&x) + sizeof f.significand, &f.signExponent,
              sizeof f.signExponent);
  return x;
}

}  // namespace

Extended Ln(Extended x) {
  x87::Status = 0;
  const Extended result = FromRegister(x87::Log(Register(x)));
  CheckSoftFloat();
  return result;
}

Extended Exp(Extended x) {
  x87::Status = 0;
  const Extended result = FromRegister(x87::Exp(Register(x)));
  CheckSoftFloat();
  return result;
}
#endif

}  // namespace logarix::platform
