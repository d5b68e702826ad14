// Draws the game's pictures onto one labelled sheet, to look the generated art over.
#include <cstdio>
#include <string>

#include "tools/contactsheet/contactsheet.h"
#include "tools/datamaker/imagefile.h"

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: contact_sheet <game folder> <sheet.png> [path filter]\n");
        return 2;
    }
    ContactSheet sheet(ZV_DEJAVU_DIR);
    sheet.AddFolder(std::string(argv[1]) + "/Textures", argc == 4 ? argv[3] : "");
    Canvas picture = sheet.Render();
    picture.Clamp();
    if (!ImageFile::Save(picture, argv[2])) {
        std::fprintf(stderr, "contact_sheet: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
