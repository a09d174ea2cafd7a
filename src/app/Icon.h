#pragma once
// The application icon: twelve images in one icon file, 16 to 256 pixels in 8-bit and 32-bit
// colour. The file is read when the window system first asks for the icon, and an image is
// decoded only when its size is asked for, the 32-bit one (the 8-bit images are for old
// displays). The window system is offered the sizes up to 128 pixels.
#include <QIcon>
#include <QString>

namespace app {

QIcon applicationIcon(const QString& icoPath);

}  // namespace app
