#include "engine/core/Log.h"

int main() {
  hr::Log::Info("Highrise");
  return 0;
}
