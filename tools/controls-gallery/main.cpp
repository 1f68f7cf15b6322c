// VelmControls: shows every control of the button and edit-control library in one window.
#include "controls-gallery/controls_gallery.h"
#include "platform/gui/application.h"

int main(int argc, char** argv)
{
    velm::gui::Application application(argc, argv);
    return velm::gallery::runGallery();
}
