// A modal message with an OK button and no owner window.
#pragma once

void showMessageBox(const char* text, const char* caption);
