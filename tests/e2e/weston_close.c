/* A weston module for the Wayland end-to-end run: on SIGUSR2 the compositor
 * asks every application window to close (xdg_toplevel.close), as a close
 * box drawn by the compositor, a dock's "Close" or a keyboard shortcut of
 * the desktop would. Weston's headless session has no seat to click with.
 *
 *   weston --modules=/path/to/weston_close.so ...; kill -USR2 <weston>
 */
#include <signal.h>

#include <libweston-desktop/libweston-desktop.h>
#include <libweston/libweston.h>
#include <wayland-server-core.h>

static int close_windows(int signal_number, void *data)
{
	struct weston_compositor *compositor = data;
	struct weston_view *view;
	(void)signal_number;
	wl_list_for_each(view, &compositor->view_list, link) {
		struct weston_desktop_surface *window =
			weston_surface_get_desktop_surface(view->surface);
		if (window != NULL)
			weston_desktop_surface_close(window);
	}
	return 1;
}

WL_EXPORT int wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[])
{
	struct wl_event_loop *loop = wl_display_get_event_loop(compositor->wl_display);
	(void)argc;
	(void)argv;
	return wl_event_loop_add_signal(loop, SIGUSR2, close_windows, compositor) != NULL ? 0 : -1;
}
