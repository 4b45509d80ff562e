package android.app;

/** Stand-in for the platform's activity: only its identity matters to the bridge. */
public class Activity {
    private final String name;

    public Activity(String name) {
        this.name = name;
    }

    @Override
    public String toString() {
        return "Activity " + name;
    }
}
