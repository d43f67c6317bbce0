// Menu 129: File, the Undo item on the menu bar itself, Help.

#include "res/resource_ids.h"
#include "res/resources.h"

const platform::MenuTemplate& MainMenuTemplate() {
    static const platform::MenuTemplate menu{
        IDR_MAINMENU,
        {
            {"ファイル(&F)",
             0,
             {{ID_FILE_OPEN, "開く(&O)"},
              {ID_FILE_SAVE_AS, "名前を付けて保存(&A)"},
              {ID_FILE_SAVE, "上書き保存(&S)"},
              {ID_APP_EXIT, "終了(&X)"}}},
            {"やりなおし(&U)", ID_UNDO, {}},
            // F1 opens the help, as on every desktop.
            {"ヘルプ(&H)",
             0,
             {{ID_APP_ABOUT, "バージョン情報(&A)"}, {ID_OPEN_HELP, "ヘルプ(&H)", "F1"}}},
        }};
    return menu;
}
