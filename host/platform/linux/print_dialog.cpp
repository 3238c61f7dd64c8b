// window.print() of the page or of its print frame: the system print dialog for the document that
// asked. WebKit's own handling of the request is what shows that document: its public print calls
// (webkit_print_operation_run_dialog and _print) would print the application's main frame instead.
#include <gtk/gtkunixprint.h>

#include <iostream>
#include <string>

#include "platform/linux/webkit_parts.h"

namespace velkor::platform::linux_desktop {
namespace {

// An automated run answers the dialog once it has selected the file printer; the printers of a
// machine appear within a few seconds, after which the request is given up.
constexpr guint kAnswerPollMs = 100;
constexpr int kAnswerPollLimit = 300;
constexpr const char* kFailedKey = "velkor-impression-echec";

// GTK's "print to file" printer, found by its backend: its name is translated.
std::string file_printer_name() {
  std::string name;
  gtk_enumerate_printers(
      [](GtkPrinter* printer, gpointer data) -> gboolean {
        if (g_strcmp0(G_OBJECT_TYPE_NAME(gtk_printer_get_backend(printer)), "GtkPrintBackendFile") != 0) return FALSE;
        *static_cast<std::string*>(data) = gtk_printer_get_name(printer);
        return TRUE;
      },
      &name, nullptr, TRUE);
  return name;
}

void on_print_failed(WebKitPrintOperation* operation, GError* error, gpointer data) {
  const std::string reason = error != nullptr && error->message != nullptr ? error->message : "erreur inconnue";
  g_object_set_data(G_OBJECT(operation), kFailedKey, GINT_TO_POINTER(1));
  static_cast<Printing*>(data)->record.failed(reason);
  std::cerr << "Impression impossible : " << reason << std::endl;
}

void on_pdf_print_finished(WebKitPrintOperation* operation, gpointer data) {
  if (g_object_get_data(G_OBJECT(operation), kFailedKey) != nullptr) return;
  const auto& printing = *static_cast<Printing*>(data);
  std::cout << "Impression enregistrée dans le fichier : " << printing.pdf_output->string() << std::endl;
}

// A4 laid the way the page asked. Landscape is given as a sheet 297 mm wide and 210 mm high in
// portrait orientation: WebKit's Skia printing draws a page turned by the page setup's landscape
// orientation outside the sheet (a blank page), while a wide sheet is drawn as it is.
GtkPaperSize* a4_paper(commands::PageOrientation orientation) {
  if (orientation == commands::PageOrientation::landscape) {
    return gtk_paper_size_new_custom("velkor_a4_paysage", "A4 paysage", 297.0, 210.0, GTK_UNIT_MM);
  }
  return gtk_paper_size_new(GTK_PAPER_NAME_A4);
}

void apply_page_setup(WebKitPrintOperation* operation, GtkPaperSize* paper) {
  GtkPageSetup* setup = gtk_page_setup_new();
  gtk_page_setup_set_paper_size_and_default_margins(setup, paper);
  gtk_page_setup_set_orientation(setup, GTK_PAGE_ORIENTATION_PORTRAIT);
  webkit_print_operation_set_page_setup(operation, setup);
  g_object_unref(setup);
}

gboolean on_print_request(WebKitWebView*, WebKitPrintOperation* operation, gpointer data) {
  auto& printing = *static_cast<Printing*>(data);
  g_signal_connect(operation, "failed", G_CALLBACK(on_print_failed), &printing);
  GtkPaperSize* paper = a4_paper(printing.orientation.get());
  apply_page_setup(operation, paper);
  // the dialog opens on the same sheet, so that its own page setup does not undo it
  GtkPrintSettings* settings = gtk_print_settings_new();
  gtk_print_settings_set_orientation(settings, GTK_PAGE_ORIENTATION_PORTRAIT);
  gtk_print_settings_set_paper_size(settings, paper);
  gtk_paper_size_free(paper);
  if (printing.pdf_output) {
    printing.file_printer = file_printer_name();
    if (printing.file_printer.empty()) {
      printing.record.failed("imprimante « fichier » de GTK introuvable");
      std::cerr << "Impression impossible : imprimante « fichier » de GTK introuvable" << std::endl;
      g_object_unref(settings);
      return TRUE;  // nobody would answer the dialog
    }
    gtk_print_settings_set_printer(settings, printing.file_printer.c_str());
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gchar* uri = g_filename_to_uri(printing.pdf_output->c_str(), nullptr, nullptr);
    if (uri != nullptr) gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    g_free(uri);
    g_signal_connect(operation, "finished", G_CALLBACK(on_pdf_print_finished), &printing);
  }
  webkit_print_operation_set_print_settings(operation, settings);
  g_object_unref(settings);
  return FALSE;
}

struct PendingAnswer {
  GWeakRef dialog;
  std::string printer;
  Printing* printing;
  int polls = 0;
};

gboolean answer_dialog(gpointer data) {
  auto* pending = static_cast<PendingAnswer*>(data);
  auto* dialog = static_cast<GtkPrintUnixDialog*>(g_weak_ref_get(&pending->dialog));
  if (dialog == nullptr) return G_SOURCE_REMOVE;
  GtkPrinter* selected = gtk_print_unix_dialog_get_selected_printer(dialog);
  gboolean again = G_SOURCE_CONTINUE;
  if (selected != nullptr && pending->printer == gtk_printer_get_name(selected)) {
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    again = G_SOURCE_REMOVE;
  } else if (++pending->polls >= kAnswerPollLimit) {
    pending->printing->record.failed("le dialogue d'impression n'a pas proposé l'imprimante « fichier »");
    std::cerr << "Impression impossible : imprimante « fichier » absente du dialogue" << std::endl;
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    again = G_SOURCE_REMOVE;
  }
  g_object_unref(dialog);
  return again;
}

void free_pending_answer(gpointer data) {
  auto* pending = static_cast<PendingAnswer*>(data);
  g_weak_ref_clear(&pending->dialog);
  delete pending;
}

gboolean on_widget_mapped(GSignalInvocationHint*, guint, const GValue* values, gpointer data) {
  GObject* widget = static_cast<GObject*>(g_value_get_object(&values[0]));
  if (!GTK_IS_PRINT_UNIX_DIALOG(widget)) return TRUE;
  auto& printing = *static_cast<Printing*>(data);
  printing.record.dialog_opened();
  if (printing.pdf_output && !printing.file_printer.empty()) {
    auto* pending = new PendingAnswer{{}, printing.file_printer, &printing};
    g_weak_ref_init(&pending->dialog, widget);
    g_timeout_add_full(G_PRIORITY_DEFAULT, kAnswerPollMs, answer_dialog, pending, free_pending_answer);
  }
  return TRUE;
}

}  // namespace

void PrintRecord::dialog_opened() {
  std::lock_guard lock(mutex_);
  ++dialogs_;
}

void PrintRecord::failed(std::string reason) {
  std::lock_guard lock(mutex_);
  ++failures_;
  last_error_ = std::move(reason);
}

nlohmann::json PrintRecord::status() const {
  std::lock_guard lock(mutex_);
  return {{"fenetres_ouvertes", dialogs_}, {"echecs", failures_}, {"derniere_erreur", last_error_}};
}

gulong connect_printing(WebKitWebView* view, Printing& printing) {
  g_signal_connect(view, "print", G_CALLBACK(on_print_request), &printing);
  return g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, on_widget_mapped, &printing, nullptr);
}

void disconnect_printing(gulong hook) { g_signal_remove_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), hook); }

}  // namespace velkor::platform::linux_desktop
