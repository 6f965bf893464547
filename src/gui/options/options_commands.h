#pragma once

#include <QObject>
#include <QPointer>

namespace vandrel {

class HtmlSettingsDialog;
class KindsDialog;
class MainScreen;
class Session;
class ViewerChooserDialog;
class ViewingFlagsDialog;

// The Options menu: External Browser, Image Viewing, HTML settings and
// Picture Kinds open
// their dialogs; a dialog already open is brought forward without filling
// it again.
class OptionsCommands : public QObject {
  Q_OBJECT

 public:
  OptionsCommands(Session& session, MainScreen& screen, QObject* parent = nullptr);

  void open_viewer_chooser();
  void open_viewing_flags();
  void open_html_settings();
  void open_picture_kinds();
  // Options > Share Descriptions with Other Programs: share.dat is written
  // at once. False, told in the notice window, when it cannot be: nothing
  // changes then.
  bool share_descriptions(bool on);
  // Options > Thumbnails Keep Their Shape: thumbshape.dat written at once;
  // false, with a notice, when it could not be.
  bool keep_thumbnail_shape(bool on);

 private:
  Session& session_;
  MainScreen& screen_;
  QPointer<ViewerChooserDialog> viewer_chooser_;
  QPointer<ViewingFlagsDialog> viewing_flags_;
  QPointer<HtmlSettingsDialog> html_settings_;
  QPointer<KindsDialog> kinds_;
};

}  // namespace vandrel
