#include "app/controls.h"

namespace vyrel::app {

const ControlDef* FindControl(int id) {
  for (const ControlDef& def : kControls) {
    if (def.id == id) return &def;
  }
  return nullptr;
}

}  // namespace vyrel::app
