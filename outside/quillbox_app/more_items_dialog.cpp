/*
 * Asks which parts of a page to store and under what title, through a replaceable function
 * pointer. ChooseMoreItems calls the current chooser, which is the dialog until
 * SetMoreItemsChooser puts another in its place.
 */
#include "outside/quillbox_app/more_items.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qbx::saver {
namespace {

// A cancelled dialog returns the default choice, whose accepted is false; its wholePage is true
// even then, so callers must test accepted first.
MoreItemsChoice AskWithDialog(const MoreItemsOffer& offer) {
  MoreItemsChoice choice;
  // Without a widget application there is nobody to ask.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return choice;
  QDialog dialog;
  dialog.setWindowTitle("Save to Quillbox");
  // The layout belongs to the dialog, and the widgets added become its children, so they are freed
  // when the dialog leaves scope.
  auto* layout = new QVBoxLayout(&dialog);
  auto* form = new QFormLayout;
  auto* title = new QLineEdit(QString::fromStdString(offer.title));
  form->addRow("Title:", title);
  auto* address = new QLabel(QString::fromStdString(offer.url));
  address->setTextInteractionFlags(Qt::TextSelectableByMouse);
  form->addRow("Address:", address);
  layout->addLayout(form);
  auto* whole = new QCheckBox("Save the whole page");
  whole->setChecked(true);
  auto* selection = new QCheckBox("Save the selection as an article of its own");
  selection->setEnabled(offer.hasSelection);
  layout->addWidget(whole);
  layout->addWidget(selection);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return choice;
  choice.accepted = true;
  choice.wholePage = whole->isChecked();
  choice.selection = selection->isChecked() && offer.hasSelection;
  // A title of blanks only becomes empty, which SaveMoreItems takes as no change of title.
  choice.title = title->text().trimmed().toStdString();
  return choice;
}

MoreItemsChooser g_chooser = &AskWithDialog;

}  // namespace

MoreItemsChooser SetMoreItemsChooser(MoreItemsChooser chooser) {
  MoreItemsChooser previous = g_chooser;
  // Null brings the dialog back, so the pointer can always be called.
  g_chooser = chooser ? chooser : &AskWithDialog;
  return previous;
}

MoreItemsChoice ChooseMoreItems(const MoreItemsOffer& offer) { return g_chooser(offer); }

}  // namespace qbx::saver
