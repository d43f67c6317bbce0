#pragma once
// Resource numbers: dialogs, menu, icon, controls and commands.

#include <cstdint>

constexpr int32_t IDD_WAVEREPAIR_DIALOG = 102;
constexpr int32_t IDD_ABOUTBOX = 131;
constexpr int32_t IDR_MAINMENU = 129;
constexpr int32_t IDR_MAINFRAME = 128;

// Controls of dialog 102.
constexpr int32_t IDOK_EXIT = 1;
constexpr int32_t IDC_PLAY = 4;
constexpr int32_t IDC_STOP = 5;
constexpr int32_t IDC_FILE_SELECT = 1000;
constexpr int32_t IDC_PANEL_UPPER = 1001;
constexpr int32_t IDC_PANEL_LOWER = 1002;
constexpr int32_t IDC_DATA_BYTES = 1003;
constexpr int32_t IDC_PAGE = 1004;
constexpr int32_t IDC_PAGE_OFFSET = 1006;
constexpr int32_t IDC_PAGE_BACK10 = 1007;
constexpr int32_t IDC_PAGE_BACK = 1008;
constexpr int32_t IDC_PAGE_FORWARD = 1009;
constexpr int32_t IDC_PAGE_FORWARD10 = 1010;
constexpr int32_t IDC_SPARE_TEXT = 1011;
constexpr int32_t IDC_ZOOM_IN = 1012;
constexpr int32_t IDC_MOUSE_X = 1013;
constexpr int32_t IDC_MOUSE_Y = 1014;
constexpr int32_t IDC_PLAY_TIME = 1015;
constexpr int32_t IDC_COLUMN_STEP = 1016;
constexpr int32_t IDC_SPARE_D = 1017;
constexpr int32_t IDC_SPARE_REAL = 1018;
constexpr int32_t IDC_REWIND = 1019;
constexpr int32_t IDC_ZOOM_COUNT = 1020;
constexpr int32_t IDC_ZOOM_BACK = 1021;
constexpr int32_t IDC_AMP_DOWN = 1022;
constexpr int32_t IDC_AMP_UP = 1023;
constexpr int32_t IDC_AMP_STEP = 1024;
constexpr int32_t IDC_PLAY_POS = 1025;
constexpr int32_t IDC_DENSITY = 1026;
constexpr int32_t IDC_ADDRESS_PLUS = 1027;
constexpr int32_t IDC_CURSOR_TIME = 1028;
constexpr int32_t IDC_SILENCE = 1029;
constexpr int32_t IDC_REPAIR = 1030;
constexpr int32_t IDC_SPARE_A = 1031;
constexpr int32_t IDC_SPARE_B = 1032;
constexpr int32_t IDC_SPARE_C = 1033;
constexpr int32_t IDC_CHANNEL_BOTH = 1034;
constexpr int32_t IDC_CHANNEL_LEFT = 1035;
constexpr int32_t IDC_CHANNEL_RIGHT = 1036;

// Menu commands of menu 129.
constexpr int32_t ID_FILE_OPEN = 57601;
constexpr int32_t ID_FILE_SAVE = 57603;
constexpr int32_t ID_FILE_SAVE_AS = 57604;
constexpr int32_t ID_APP_ABOUT = 57664;
constexpr int32_t ID_APP_EXIT = 57665;
constexpr int32_t ID_HELP = 57670;
constexpr int32_t ID_UNDO = 32771;
constexpr int32_t ID_OPEN_HELP = 32777;

// Posted by the main dialog to itself, never by a menu item or a control: the file of the
// command line is opened once the window shows.
constexpr int32_t ID_OPEN_AT_START = 32800;

// The one timer of the main dialog.
constexpr int32_t kTimerId = 1;
constexpr int32_t kTimerPeriodMs = 100;
