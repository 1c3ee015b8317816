// Evaluation of the pad key-assign text: joystick buttons and axes written into the
// ports' key slots at every pad server step.
//
//   ASSIGN {
//       ASSIGN_PORT_A {
//           IZ_PAD_START (KIND = "Btn") { 9 },
//           IZ_PAD_UP (KIND = "Axe") { 1, "<", -16384.0 },
//           IZ_PAD_AKEY_X1 (KIND = "Axe") { 0, -32767, 0, 32767 },
//       },
//   }
#include <cmath>
#include <cstring>

#include "hsl/MlHslTree.h"
#include "system/IzPad.h"

namespace {

struct KeyName {
    const char* name;
    int slot;
};

const KeyName kKeyNames[] = {
    {"IZ_PAD_UP", 1},         {"IZ_PAD_DOWN", 2},       {"IZ_PAD_LEFT", 3},       {"IZ_PAD_RIGHT", 4},
    {"IZ_PAD_A", 5},          {"IZ_PAD_B", 6},          {"IZ_PAD_C", 7},          {"IZ_PAD_X", 8},
    {"IZ_PAD_Y", 9},          {"IZ_PAD_Z", 10},         {"IZ_PAD_L", 11},         {"IZ_PAD_R", 12},
    {"IZ_PAD_START", 13},     {"IZ_PAD_SELECT", 14},    {"IZ_PAD_L2", 41},        {"IZ_PAD_R2", 42},
    {"IZ_PAD_AKEY_Y1", 65},   {"IZ_PAD_AKEY_X1", 66},   {"IZ_PAD_AKEY_Y2", 67},   {"IZ_PAD_AKEY_X2", 68},
};

constexpr char kPortPrefix[] = "ASSIGN_PORT_";

int SlotOf(const char* name)
{
    for (const KeyName& k : kKeyNames)
        if (strcmp(k.name, name) == 0)
            return k.slot;
    return 0;
}

bool IsAnalogSlot(int slot) { return slot >= IZ_PAD_SLOT_AKEY_Y1; }

int SyntaxError(int n)
{
    IzErrorPrint("IzPadServer: assign file syntax-error[%d]", n);
    return 0;
}

// An axis number from the text; the raw axis table has IZ_JS_MAX_AXES entries.
bool AxisOf(const MlHslTree* node, int* axis)
{
    *axis = node->GetData().GetS32();
    return *axis >= 0 && *axis < IZ_JS_MAX_AXES;
}

// Limits first, so that a text with the maximum at the centre (an infinite or
// undefined quotient) still gives a defined slot value.
int AnalogValue(float v, float minimum, float centre, float maximum)
{
    float value;
    if ((minimum < centre && v < centre) || (minimum > centre && v > centre))
        value = (v - centre) * -128.0f / (minimum - centre);
    else
        value = (v - centre) * 127.0f / (maximum - centre);
    if (std::isnan(value))
        return 0;
    if (value < -128.0f)
        return -128;
    if (value > 127.0f)
        return 127;
    return int(value);
}

int AssignKey(IzPadPort* port, const MlHslTree* key)
{
    const char* kind = key->GetProperty("KIND").GetText();
    const bool button = strcmp(kind, "Btn") == 0;
    if (!button && strcmp(kind, "Axe") != 0)
        return SyntaxError(3);
    const int slot = SlotOf(key->GetText());
    if (slot == 0)
        return SyntaxError(4);
    const int n = key->GetChildSize();

    if (!IsAnalogSlot(slot)) {
        if (button) {
            if (n != 1)
                return SyntaxError(5);
            // Events keep button n in bit n modulo 32; the text is read the same way.
            const unsigned b = unsigned(key->GetChildTree(0)->GetData().GetS32()) % 32;
            port->m_slots[slot] = (port->m_rawButtons >> b) & 1 ? IZ_PAD_SLOT_ON : 0;
            return 1;
        }
        int axis;
        if (n != 3 || !AxisOf(key->GetChildTree(0), &axis))
            return SyntaxError(6);
        const char* op = key->GetChildTree(1)->GetText();
        const bool below = strcmp(op, "<") == 0;
        if (!below && strcmp(op, ">") != 0)
            return SyntaxError(7);
        const float threshold = key->GetChildTree(2)->GetData().GetF32();
        const float v = port->m_rawAxes[axis];
        port->m_slots[slot] = (below ? v < threshold : v > threshold) ? IZ_PAD_SLOT_ON : 0;
        return 1;
    }

    if (button)
        return 1; // a button cannot drive an analog key
    int axis;
    if (n != 4 || !AxisOf(key->GetChildTree(0), &axis))
        return SyntaxError(8);
    port->m_slots[slot] = AnalogValue(port->m_rawAxes[axis], key->GetChildTree(1)->GetData().GetF32(),
                                      key->GetChildTree(2)->GetData().GetF32(),
                                      key->GetChildTree(3)->GetData().GetF32());
    return 1;
}

} // namespace

int IzPadServer::_evaluateAssign()
{
    const MlHslTree* top = m_assignTree ? m_assignTree->GetChildTree(0) : nullptr;
    if (!top)
        return 1;
    if (top->GetChildSize() > IZ_PAD_PORT_NUM)
        return SyntaxError(0);
    for (const MlHslTree* portNode = top->GetFirstChildTree(); portNode; portNode = portNode->GetNextTree()) {
        if (portNode->GetChildSize() == 0)
            return SyntaxError(1);
        const char* name = portNode->GetText();
        const size_t prefix = sizeof kPortPrefix - 1;
        // The letter after the prefix names the port from 'A'; only four exist.
        if (strncmp(name, kPortPrefix, prefix) != 0 || name[prefix] < 'A' ||
            name[prefix] >= 'A' + IZ_PAD_PORT_NUM)
            return SyntaxError(2);
        IzPadPort* port = &m_ports[name[prefix] - 'A'];
        for (const MlHslTree* key = portNode->GetFirstChildTree(); key; key = key->GetNextTree())
            if (!AssignKey(port, key))
                return 0;
    }
    return 1;
}
