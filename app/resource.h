// Ids of the resources that both the resource script and the code name.
// Plain macros: the resource compiler reads this file too.
#pragma once

#define VYREL_ICON 1
// The save command's name dialog: its prompt and its name field; the
// buttons are IDOK and IDCANCEL, as the dialog manager's Enter and Esc.
#define VYREL_NAME_DIALOG 100
#define VYREL_NAME_PROMPT 101
#define VYREL_NAME_FIELD 102
