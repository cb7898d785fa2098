/*
 * Fills a report template's header with texts and a chart image. The values are not pushed into
 * the template when they are set: a hook on the header band fetches them at print time, so title,
 * subtitle and image can be given in any order before printing. A one-row memory source drives the
 * print.
 */
#include "journal/StatisticsChartReport.h"

#include "framework/base/StrUtils.h"
#include "framework/session/CompanyHeader.h"
#include "framework/session/SysControl.h"

#include <QDir>
#include <QFileInfo>

namespace ld::journal {

StatisticsChartReport::StatisticsChartReport(fw::TsysControl& session)
    : ReportFormEditor(session), m_row({QStringLiteral("VERSAO")}) {
  m_row.addRow({db::Value(QStringLiteral(LD_VERSION))});
  m_report.setTemplateFileName(QString::fromLatin1(kTemplate));
  m_report.setDataSource(QString::fromLatin1(kDataSource), &m_row);
  // The hook captures this object and is stored in its own report member, so the object has to
  // stay in place while the report is in use.
  m_report.hooks().onBandBeforePrint(QStringLiteral("ppHeaderBand1"), [this](report::ReportContext& c) {
    c.component(QStringLiteral("rbFaixa")).setText(m_subtitle);
    c.component(QStringLiteral("defTitulo")).setText(m_title);
    c.component(QStringLiteral("def_NomeEmpresa")).setText(companyLine());
    c.component(QStringLiteral("rblabCNPJ")).setText(cnpjLine());
    if (report::Component* image = c.component(QStringLiteral("ppImgGrafico")).get()) {
      const QString file = imageFile();
      image->imageData.clear();
      // The path is handed over only if the file exists, and embedded data is cleared before it,
      // so a print without a chart carries no picture.
      image->imageFile = !file.isEmpty() && QFileInfo::exists(file) ? file : QString();
    }
  });
  SetReport(m_report);
}

StatisticsChartReport::~StatisticsChartReport() = default;

bool StatisticsChartReport::setChartImage(const QImage& image) {
  if (!m_image) {
    // The file is created at the first call, with the X's replaced by a unique part; later calls
    // write to the same name.
    m_image = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/graficEst-XXXXXX.png"));
    if (!m_image->open()) {
      m_image.reset();
      return false;
    }
    // Closing releases the handle but keeps the file and its name, so the image can be saved by
    // path below.
    m_image->close();
  }
  return image.save(m_image->fileName(), "PNG");
}

QString StatisticsChartReport::imageFile() const {
  return m_image ? m_image->fileName() : QString();
}

QString StatisticsChartReport::companyLine() const {
  const QString name = fw::hasCompanyHeader() ? fw::companyHeader().CompanyLegalName : QString();
  // Without a company header the name is empty but the number stays: company 12 gives "00012 - ".
  return ld::PadZeros(QString::number(session().Empresa), 5) + QStringLiteral(" - ") + name;
}

QString StatisticsChartReport::cnpjLine() const {
  return QStringLiteral("CNPJ : ") +
         (fw::hasCompanyHeader() ? fw::companyHeader().HeadOfficeCNPJ : QString());
}

} // namespace ld::journal
