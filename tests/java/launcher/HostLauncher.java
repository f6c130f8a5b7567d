package launcher;

import java.io.File;
import java.net.URL;
import java.net.URLClassLoader;

/**
 * The only class on the system class path. It opens the reference host jar in
 * a class loader of its own (as a phone application's classes are) and loads
 * the native core from there, so native code must use the application class
 * loader to reach host classes from threads of its own.
 */
public final class HostLauncher {
    private HostLauncher() {}

    public static ClassLoader boot(String hostJar, String libraryName) throws Exception {
        URLClassLoader loader = new URLClassLoader(
                new URL[] {new File(hostJar).toURI().toURL()}, HostLauncher.class.getClassLoader());
        Class<?> app = Class.forName("com.kelvo.testhost.HostApp", true, loader);
        app.getMethod("start", String.class).invoke(null, libraryName);
        return loader;
    }
}
