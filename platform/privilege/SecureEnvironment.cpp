#include "platform/privilege/SecureEnvironment.h"

#include <sys/auxv.h>

#include <cstdlib>

namespace vxpriv {
namespace {

constexpr const char* kCodePathVariables[] = {
    // Qt: plugin folders (platforms, image formats, styles, input methods, media back-ends) and
    // QML imports. Variables that pick a plugin by name are kept: it comes from Qt's own folders.
    "QT_PLUGIN_PATH",
    "QT_QPA_PLATFORM_PLUGIN_PATH",
    "QML2_IMPORT_PATH",
    "QML_IMPORT_PATH",
    // GLib, GIO and GTK modules (a platform theme may load them).
    "GIO_MODULE_DIR",
    "GIO_EXTRA_MODULES",
    "GTK_PATH",
    "GTK_MODULES",
    "GTK3_MODULES",
    "GTK_EXE_PREFIX",
    "GTK_IM_MODULE_FILE",
    "GDK_PIXBUF_MODULE_FILE",
    "GDK_PIXBUF_MODULEDIR",
    // GStreamer (Qt Multimedia's back-end): plugin folders, the scanner it runs, its registry.
    "GST_PLUGIN_PATH",
    "GST_PLUGIN_PATH_1_0",
    "GST_PLUGIN_SYSTEM_PATH",
    "GST_PLUGIN_SYSTEM_PATH_1_0",
    "GST_PLUGIN_SCANNER",
    "GST_PLUGIN_SCANNER_1_0",
    "GST_REGISTRY",
    "GST_REGISTRY_1_0",
    // Sound: ALSA's configuration names the plugins it loads.
    "ALSA_CONFIG_PATH",
    "ALSA_CONFIG_DIR",
    "ALSA_PLUGIN_DIR",
    "LADSPA_PATH",
    // Video decoding and graphics drivers.
    "LIBVA_DRIVERS_PATH",
    "LIBVA_DRIVER_NAME",
    "VDPAU_DRIVER_PATH",
    "VDPAU_DRIVER",
    "LIBGL_DRIVERS_PATH",
    "LIBGL_DRIVERS_DIR",
    "__EGL_VENDOR_LIBRARY_DIRS",
    "__EGL_VENDOR_LIBRARY_FILENAMES",
    "__GLX_VENDOR_LIBRARY_NAME",
    "__GLX_FORCE_VENDOR_LIBRARY_0",
    "GBM_BACKENDS_PATH",
    "VK_ICD_FILENAMES",
    "VK_DRIVER_FILES",
    "VK_ADD_DRIVER_FILES",
    "VK_LAYER_PATH",
    "VK_ADD_LAYER_PATH",
    // OpenSSL (through Qt Network and FFmpeg): engines, providers and the file that names them.
    "OPENSSL_CONF",
    "OPENSSL_ENGINES",
    "OPENSSL_MODULES",
    // Character set converters of the C library.
    "GCONV_PATH",
};

} // namespace

bool InSecureMode()
{
    return getauxval(AT_SECURE) != 0;
}

std::span<const char* const> CodePathVariables()
{
    return kCodePathVariables;
}

int DropCodePathVariables(bool secure)
{
    if (!secure)
        return 0;
    int dropped = 0;
    for (const char* name : kCodePathVariables) {
        if (std::getenv(name)) {
            ::unsetenv(name);
            ++dropped;
        }
    }
    return dropped;
}

} // namespace vxpriv
