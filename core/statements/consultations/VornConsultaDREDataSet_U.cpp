/*
 * Creates the empty income statement dataset and gives its fields their captions, visibility and
 * number format. CriarDataSet runs the steps in order: fields are declared and the dataset
 * created, then the fields are dressed, then the result order is set. The two amount captions come
 * from the periods in the stored parameters, so Inicializar must be called before them. No rows
 * are loaded here.
 */
#include "core/statements/consultations/VornConsultaDREDataSet_U.h"

#include "framework/data/TnClientDataSet.h"
#include "framework/session/Modos.h"

#include <array>

namespace vorn::consulta_dre {

namespace {

// Negative amounts are shown in parentheses; the third section keeps zero visible as a figure
// instead of a blank.
constexpr const char* kFormatoValorConsultaDREDataSet = "#,##0.00;(#,##0.00);#,##0.00";

std::string CaptionPeriodoConsultaDREDataSet(fw::Data inicio, fw::Data fim) {
    return "Período de " + inicio.ToString() + " a " + fim.ToString();
}

} // namespace

std::shared_ptr<TVornConsultaDREDataSet> TVornConsultaDREDataSet::New() {
    return std::make_shared<TVornConsultaDREDataSet>();
}

IDataSetSaldo& TVornConsultaDREDataSet::Inicializar(const TnParametroConf& param) {
    // The parameters are copied, so later changes by the caller reach the captions only through
    // another call.
    FParam = param;
    return *this;
}

std::unique_ptr<fw::TnClientDataSet> TVornConsultaDREDataSet::CriarDataSet() {
    auto ds = std::make_unique<fw::TnClientDataSet>("cdsSaldoDRE");
    CriarFields(*ds);
    SetarDefinicaoFields(*ds);
    // The order comes from a shared constant, and the fields it names have to exist among those
    // CriarFields declares.
    ds->SetIndexFieldNames(kIndiceResultadoConsultaDRE);
    return ds;
}

// Besides declaring the fields this also creates the dataset, so it is meant for a new dataset and
// a new field belongs above that final call.
void TVornConsultaDREDataSet::CriarFields(fw::TnClientDataSet& ds) {
    using fw::TipoCampo;
    ds.AddField("CODIGOEMPRESA", TipoCampo::Integer);
    ds.AddField("CODIGODRE", TipoCampo::Smallint);
    ds.AddField("TIPOCLASSIFDRE", TipoCampo::Smallint);
    ds.AddField("TIPOCLASSIFDREAS", TipoCampo::String, 1);
    ds.AddField("CLASSIFCONTADRE", TipoCampo::String, 30);
    ds.AddField("CLASSIFCONTA", TipoCampo::String, 30);
    ds.AddField("CONTADRE", TipoCampo::String, 50);
    ds.AddField("TIPOCONTADRE", TipoCampo::Smallint);
    ds.AddField("DESCRCONTADRE", TipoCampo::String, 100);
    // Amounts stay decimal: the figures are the generator's, to the cent.
    ds.AddField("SALDOATUAL", TipoCampo::FMTBcd, 18, 2);
    // The previous period has the same precision as the current one, 18 digits with 2 decimals, so
    // the two columns compare like for like.
    ds.AddField("SALDOANTERIOR", TipoCampo::FMTBcd, 18, 2);
    ds.AddField("CODIGOCENTROCUSTO", TipoCampo::Integer);
    ds.AddField("DESCRCENTROCUSTO", TipoCampo::String, 50);
    ds.AddField("STYLE", TipoCampo::Smallint);
    ds.AddField("NIVEL", TipoCampo::String, 30);
    ds.AddField("NIVELCONTASUPERIOR", TipoCampo::String, 250);
    ds.AddField("CLASSIFCONTAPAI", TipoCampo::String, 250);
    ds.CreateDataSet();
}

void TVornConsultaDREDataSet::SetarDefinicaoFields(fw::TnClientDataSet& ds) {
    // Thirteen of the seventeen fields get a caption; the other four are the ones hidden first
    // below. Keep the array size equal to the number of entries, or the surplus ones would carry a
    // null name into FindField.
    const std::array<std::pair<const char*, std::string>, 13> rotulos{{
        {"TIPOCLASSIFDRE", "Tipo Classificação"},
        {"TIPOCLASSIFDREAS", "S/A"},
        {"CLASSIFCONTADRE", "Classificação Conta"},
        {"CONTADRE", "Conta"},
        {"DESCRCONTADRE", "Descrição"},
        {"SALDOATUAL", CaptionPeriodoConsultaDREDataSet(FParam.DataInicial, FParam.DataFinal)},
        {"SALDOANTERIOR", CaptionPeriodoConsultaDREDataSet(FParam.DataInicialPeriodoAnterior,
                                                           FParam.DataFinalPeriodoAnterior)},
        {"CODIGOCENTROCUSTO", "Centro de Custo"},
        {"DESCRCENTROCUSTO", "Descrição Centro de Custo"},
        {"STYLE", "Estilo"},
        {"NIVEL", "Nível Conta"},
        {"NIVELCONTASUPERIOR", "Nível Superior"},
        {"CLASSIFCONTAPAI", "Classificação Superior"},
    }};
    // Absent fields are skipped, so this can also be applied to a dataset that carries only part
    // of the columns.
    for (const auto& [nome, rotulo] : rotulos)
        if (auto* f = ds.FindField(nome)) f->SetDisplayLabel(rotulo);
    // Hidden fields remain readable by name in each row; only their display is switched off.
    for (const char* nome : {"CODIGOEMPRESA", "CODIGODRE", "CLASSIFCONTA", "TIPOCONTADRE"})
        if (auto* f = ds.FindField(nome)) f->SetVisible(false);
    // The row's style only lays the statement out.
    if (auto* f = ds.FindField("STYLE")) f->SetVisible(false);
    // Both amounts share one format. Unlike in the balance sheet, the previous period's column is
    // not hidden here by any parameter.
    for (const char* nome : {"SALDOATUAL", "SALDOANTERIOR"})
        if (auto* f = ds.FindField(nome)) f->SetDisplayFormat(kFormatoValorConsultaDREDataSet);
}

} // namespace vorn::consulta_dre
