package addoninstaller.host;

import java.lang.reflect.Method;
import java.lang.reflect.Modifier;

/**
 * Finds a public static method for a native caller that knows only its arguments: strings, booleans and
 * objects (possibly null). Used when no method is declared with plain String/boolean/Object parameters.
 */
final class StaticMethods {
    private StaticMethods() {}

    /**
     * kinds holds one letter per argument: 'S' string, 'Z' boolean, 'O' object; objects holds the
     * object arguments at their positions. Returns the first fitting method, or null.
     */
    static Method find(Class<?> owner, String name, String kinds, Object[] objects, boolean returnsBoolean) {
        Class<?> wanted = returnsBoolean ? boolean.class : void.class;
        for (Method method : owner.getMethods()) {
            if (!method.getName().equals(name) || !Modifier.isStatic(method.getModifiers())) continue;
            if (method.getReturnType() != wanted) continue;
            Class<?>[] params = method.getParameterTypes();
            if (params.length != kinds.length()) continue;
            boolean fits = true;
            for (int i = 0; i < params.length && fits; i++) {
                switch (kinds.charAt(i)) {
                    case 'Z':
                        fits = params[i] == boolean.class;
                        break;
                    case 'S':
                        fits = params[i].isAssignableFrom(String.class);
                        break;
                    default:
                        fits = !params[i].isPrimitive() && (objects[i] == null || params[i].isInstance(objects[i]));
                }
            }
            if (fits) return method;
        }
        return null;
    }
}
