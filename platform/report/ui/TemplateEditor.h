#pragma once

#include "platform/report/PageProducer.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportTemplate.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace ld::report::ui {

class PageViewer;

// "Editar Impressão": the template's bands and components in a tree, the
// selected element's properties in a grid, and a preview that follows every
// change. Saving writes the template file.
class TemplateEditor : public QWidget {
  Q_OBJECT
public:
  // Makes the pages the preview shows for a template (normally the report
  // form's report: its data and hooks over the edited template).
  using PreviewFactory = std::function<std::unique_ptr<PageProducer>(const ReportTemplate&)>;

  explicit TemplateEditor(QWidget* parent = nullptr);
  ~TemplateEditor() override;

  void setTemplate(const ReportTemplate& report, const QString& fileName);
  // Reads a template file; false (the error in lastError()) when it cannot.
  bool openFile(const QString& fileName);
  const ReportTemplate& reportTemplate() const { return m_template; }
  const QString& fileName() const { return m_fileName; }
  void setPreviewFactory(PreviewFactory factory);

  // Writes the template to its file; false (the error in lastError()) when the
  // template is not valid or the file cannot be written.
  bool save();
  QString lastError() const { return m_error; }
  bool isModified() const { return m_modified; }

  // Selects a band, group or component by name (the report itself for "").
  bool select(const QString& name);
  // Sets a property of the selected element, as the grid does.
  bool setProperty(const QString& property, const QString& value);
  // Adds a component of a kind to the selected band (or the selected
  // component's band) and selects it; returns its name, empty when no band is selected.
  QString addComponent(ComponentKind kind);
  // Removes the selected component.
  bool removeSelected();
  // Rebuilds the preview now instead of after the short pause that follows a change.
  void refreshPreview();

  QTreeWidget* tree() const { return m_tree; }
  QTableWidget* propertyGrid() const { return m_grid; }
  PageViewer* preview() const { return m_viewer; }

signals:
  void templateChanged();
  void saved(const QString& fileName);

private:
  enum ElementKind { ReportElement, BandElement, GroupElement, ComponentElement };
  void rebuildTree(const QString& selectName);
  void addSection(QTreeWidgetItem* parent, Section& section);
  QTreeWidgetItem* addBand(QTreeWidgetItem* parent, Band& band);
  void fillGrid();
  void gridEdited(int row, int column);
  void applyProperty(const QString& property, const QString& value, bool fromGrid);
  void changed(bool structural);
  Band* selectedBand() const;
  // The name of the selected band, group or component (empty for the report).
  QString currentElementName() const;
  void showMessage(const QString& text);

  ReportTemplate m_template;
  QString m_fileName;
  PreviewFactory m_factory;
  Report m_standalone; // runs the template without data when no factory is set
  QTreeWidget* m_tree;
  QTableWidget* m_grid;
  PageViewer* m_viewer;
  QLabel* m_message;
  QTimer m_previewTimer;
  QString m_error;
  bool m_modified = false;
  bool m_filling = false;
};

} // namespace ld::report::ui
