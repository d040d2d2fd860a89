// The settings dialog behind the host's plugin-configuration menu.
#pragma once

#include <cstdint>

#include "hostapi/HostRecords.h"

// A dialog item in compact form. Data below kFirstTextAddress is a message id of the plugin's
// language file; any other value is the address of a literal text.
struct DialogTemplateItem {
    uint8_t Type;
    uint8_t X1;
    uint8_t Y1;
    uint8_t X2;
    uint8_t Y2;
    uint8_t Focus;
    int32_t Selected;
    uint32_t Flags;
    uint8_t DefaultButton;
    uintptr_t Data;
};

constexpr uintptr_t kFirstTextAddress = 2000;
constexpr int kConfigDialogItems = 10;

// Item indexes of the settings dialog.
constexpr int kEnabledItem = 2;
constexpr int kFirstNameChoiceItem = 4;  // ForName 1, 2, 3 are items 4, 5, 6
constexpr int kConfirmItem = 8;

extern const DialogTemplateItem ConfigDialogTemplate[kConfigDialogItems];

// Fills count host items from as many template items; texts longer than an item holds are cut.
void ExpandDialogTemplate(const DialogTemplateItem* templ, FarDialogItem* items, int count);

// Configure: shows the dialog; 1 when it was confirmed and the settings stored.
int ShowConfigDialog();
