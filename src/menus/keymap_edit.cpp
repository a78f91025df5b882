// Editing rules of the key-mapping menu: entry names, the key cycle, the
// layer order and the propagation of layer shifts.
#include "menus/keymap_edit.h"

#include <cstdio>
#include <string_view>

void key_value_text(int32_t value, char* out, size_t size) {
  const std::string_view name = key_code_name(value);
  if (!name.empty())
    std::snprintf(out, size, "%.*s", static_cast<int>(name.size()), name.data());
  else if (value == kUnassigned)
    std::snprintf(out, size, "UNASSIGNED");
  else if (value == kLayerShiftL)
    std::snprintf(out, size, "L MAPPING");
  else if (value == kLayerShiftR)
    std::snprintf(out, size, "R MAPPING");
  else
    std::snprintf(out, size, "KEY %d", static_cast<int>(value));
}

int32_t step_key_value(int32_t value, int direction) {
  // Wide arithmetic: a file may hold any 32-bit value.
  const int64_t next = static_cast<int64_t>(value) + (direction < 0 ? -1 : 1);
  if (direction < 0 && next < kKeyCycleFirst) return kKeyCycleLast;
  if (direction > 0 && next > kKeyCycleLast) return kKeyCycleFirst;
  return static_cast<int32_t>(next);
}

int step_key_layer(int layer, int direction) {
  // Layer indexes 0 standard, 1 L, 2 R: downwards 0 -> 2 -> 1 -> 0.
  const int step = direction < 0 ? kLayerCount - 1 : 1;
  const int from = layer >= 0 && layer < kLayerCount ? layer : kLayerStandard;
  return (from + step) % kLayerCount;
}

const char* key_layer_name(int layer) {
  switch (layer) {
    case kLayerL:
      return "left";
    case kLayerR:
      return "right";
    default:
      return "standard";
  }
}

void propagate_layer_shifts(KeyMap& map) {
  for (int b = 0; b < kButtonCount; ++b) {
    const int32_t v = map.layer[kLayerStandard][b];
    if (v != kLayerShiftL && v != kLayerShiftR) continue;
    map.layer[kLayerL][b] = v;
    map.layer[kLayerR][b] = v;
  }
}
