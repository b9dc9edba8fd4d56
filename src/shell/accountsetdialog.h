#pragma once

#include <QDialog>

#include <memory>

class AccountSetCatalogue;
class QTableWidget;

// The account-set window "账套文件管理": lists the account sets of the catalogue, creates a new
// one and returns the chosen name. (Deleting and passwords come with the full window.)
class AccountSetDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(AccountSetDialog)

public:
    explicit AccountSetDialog(const QString &dataDir, const QString &defaultPassword, QWidget *parent = nullptr);
    ~AccountSetDialog() override;

    // Opens the catalogue; false (after telling the user) when it cannot be opened.
    bool openCatalogue();
    QString chosenName() const { return m_chosen; }
    std::unique_ptr<AccountSetCatalogue> takeCatalogue();

private:
    void reload();
    void choose();
    void createAccountSet();

    QString m_dataDir;
    QString m_defaultPassword;
    std::unique_ptr<AccountSetCatalogue> m_catalogue;
    QTableWidget *m_list;
    QString m_chosen;
};
