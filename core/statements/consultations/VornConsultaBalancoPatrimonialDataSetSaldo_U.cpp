/*
 * Defines the columns, captions, formats and header bands of the single-column balance sheet, and
 * lends them to the two-column model through static helpers that take a field prefix and the
 * parameters. CriarDataSet declares the fields, creates the dataset, then dresses the fields and
 * sets an order. ConfigurarBandsCalculadas builds the company header first and then hangs the
 * columns on bands. The instance methods use the parameters stored by Inicializar, which therefore
 * comes first.
 */
#include "core/statements/consultations/VornConsultaBalancoPatrimonialDataSetSaldo_U.h"

#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <array>

namespace vorn::consulta_balanco {

namespace {

// The three sections serve positive, negative and zero amounts; a negative one appears in
// parentheses instead of with a minus sign.
constexpr const char* kFormatoValorBalancoPatrimonialDataSetSaldo = "#,##0.00;(#,##0.00);#,##0.00";

std::string CaptionSaldoBalancoPatrimonialDataSetSaldo(fw::Data d) {
    return "Saldo em " + d.ToString();
}

} // namespace

// Pads day and month to two digits and the year to four, so 5 March 2024 gives 05/03/2024.
std::string DataBandaBalancoPatrimonial(fw::Data d) {
    return fmt::format("{:02}/{:02}/{:04}", d.Dia(), d.Mes(), d.Ano());
}

std::shared_ptr<TVornConsultaBalancoPatrimonialDataSetSaldo>
TVornConsultaBalancoPatrimonialDataSetSaldo::New() {
    return std::make_shared<TVornConsultaBalancoPatrimonialDataSetSaldo>();
}

IDataSetSaldo& TVornConsultaBalancoPatrimonialDataSetSaldo::Inicializar(const TnParametroConf& param) {
    FParam = param;
    return *this;
}

// Field order is a contract: result rows are written as plain value lists in this order, and the
// two-column model copies whole rows by position. A field added, removed or moved here needs the
// same change in the row filler. The prefix only changes the names, never the order.
void TVornConsultaBalancoPatrimonialDataSetSaldo::CriarCampos(fw::TnClientDataSet& ds,
                                                              const std::string& prefixo) {
    using fw::TipoCampo;
    ds.AddField(prefixo + "Filtros", TipoCampo::String, 500);
    ds.AddField(prefixo + "CodigoEstab", TipoCampo::Integer);
    ds.AddField(prefixo + "Filial", TipoCampo::String, 60);
    ds.AddField(prefixo + "RelacionarFilial", TipoCampo::Integer);
    ds.AddField(prefixo + "CodigoConta", TipoCampo::String, 50);
    ds.AddField(prefixo + "TipoConta", TipoCampo::String, 10);
    ds.AddField(prefixo + "ClassifConta", TipoCampo::String, 50);
    ds.AddField(prefixo + "DescrConta", TipoCampo::String, 500);
    ds.AddField(prefixo + "CodigoCentroCusto", TipoCampo::Integer);
    ds.AddField(prefixo + "DescrCentroCusto", TipoCampo::String, 50);
    ds.AddField(prefixo + "SaldoAnterior", TipoCampo::FMTBcd, 18, 2);
    ds.AddField(prefixo + "CONTACTB", TipoCampo::String, 50);
    ds.AddField(prefixo + "SaldoAtual", TipoCampo::FMTBcd, 18, 2);
}

// Every field is looked up by prefix plus name and skipped when absent, so the same code serves
// either side of the two-column result and the unprefixed one.
void TVornConsultaBalancoPatrimonialDataSetSaldo::DefinirCampos(fw::TnClientDataSet& ds,
                                                                const std::string& prefixo,
                                                                const TnParametroConf& param) {
    // The array size must match the number of entries: a larger size would leave trailing entries
    // with a null name, which the loop below would append to the prefix.
    const std::array<std::pair<const char*, std::string>, 10> rotulos{{
        {"Filial", "Filial"},
        {"CodigoConta", "Conta Contábil"},
        {"TipoConta", "S/A"},
        {"ClassifConta", "Classificação Contábil"},
        {"DescrConta", "Descrição da Conta Contábil"},
        {"CodigoCentroCusto", "Centro de Custo"},
        {"DescrCentroCusto", "Descrição"},
        {"SaldoAnterior", CaptionSaldoBalancoPatrimonialDataSetSaldo(param.DataBaseAnterior)},
        {"SaldoAtual", CaptionSaldoBalancoPatrimonialDataSetSaldo(param.DataBase)},
        {"CONTACTB", "Conta"},
    }};
    for (const auto& [nome, rotulo] : rotulos)
        if (auto* f = ds.FindField(prefixo + nome)) f->SetDisplayLabel(rotulo);
    // These columns stay in the dataset for code that reads the row, such as the ledger filters,
    // but are kept off the screen, even where a caption was set above.
    for (const char* nome :
         {"Filtros", "CodigoEstab", "RelacionarFilial", "CONTACTB", "CodigoCentroCusto", "DescrCentroCusto"})
        if (auto* f = ds.FindField(prefixo + nome)) f->SetVisible(false);
    // Without a previous date the column holds no figure of its own.
    if (auto* f = ds.FindField(prefixo + "SaldoAnterior")) f->SetVisible(param.IncluirSaldoAnterior);
    for (const char* nome : {"SaldoAnterior", "SaldoAtual"})
        if (auto* f = ds.FindField(prefixo + nome))
            f->SetDisplayFormat(kFormatoValorBalancoPatrimonialDataSetSaldo);
}

std::unique_ptr<fw::TnClientDataSet>
TVornConsultaBalancoPatrimonialDataSetSaldo::CriarDataSet(const std::string&) {
    // The company code is ignored here, so the dataset has the same name for every company.
    auto ds = std::make_unique<fw::TnClientDataSet>("cdsSaldo");
    CriarCampos(*ds, "");
    ds->CreateDataSet();
    DefinirCampos(*ds, "", FParam);
    // This is the starting order only; the balance computation sets another one after it has
    // loaded the rows.
    ds->SetIndexFieldNames("ClassifConta;TipoConta;CodigoConta;CodigoEstab;CodigoCentroCusto");
    return ds;
}

void TVornConsultaBalancoPatrimonialDataSetSaldo::SetarDefinicaoFields(fw::TnClientDataSet& ds) {
    DefinirCampos(ds, "", FParam);
}

void TVornConsultaBalancoPatrimonialDataSetSaldo::BandasCabecalho(fw::TnGerentecxGrid& grid,
                                                                  const TnParametroConf& param) {
    const auto empresa = fw::InteiroOuZero(param.CodigoEmpresa);
    const auto estab = fw::Trim(param.CodigoEstab);
    // The selection is free text, while the query needs one establishment. Only a text made wholly
    // of digits is used as it stands: "3" gives 3, while a blank or a list such as "1,2" falls
    // back to establishment 1, whose registration then stands in the header.
    const int codigoEstab = !estab.empty() && estab.find_first_not_of("0123456789") == std::string::npos
                                ? fw::InteiroOuZero(estab)
                                : 1;
    const auto valores = fw::SessaoAtual().SQL().PegarValoresCampo(
        "ESTAB ES JOIN EMPRESA E ON E.CODIGOEMPRESA = ES.CODIGOEMPRESA", "E.NOMEEMPRESA, ES.INSCRFEDERAL",
        "ES.CODIGOEMPRESA = :pEmpresa AND ES.CODIGOESTAB = :pEstab", {empresa, codigoEstab});
    // A missing row or a null column becomes empty text, so for company 5 the band would read "5 -
    // " and the header is still built.
    const auto valor = [&](std::size_t i) {
        return i < valores.size() && !valores[i].IsNull() ? valores[i].AsString() : std::string();
    };
    grid.CriarBanda("Empresa", fmt::format("{} - {}", empresa, valor(0)));
    grid.CriarBanda("CNPJ", "CNPJ: " + valor(1));
    grid.CriarBanda("BalancoPatrimonial", "BALANÇO PATRIMONIAL");
    grid.CriarBanda("Emissao", "Emissão: " + DataBandaBalancoPatrimonial(fw::Data::Hoje()));
}

void TVornConsultaBalancoPatrimonialDataSetSaldo::ConfigurarBandsCalculadas(fw::TnGerentecxGrid& grid) {
    // The header must come first, since it creates the "BalancoPatrimonial" band that the account
    // columns are attached to next.
    BandasCabecalho(grid, FParam);
    for (const char* campo : {"Filial", "TipoConta", "ClassifConta", "CodigoConta", "DescrConta"})
        grid.SetarBandaField("BalancoPatrimonial", campo);
    grid.CriarBanda("Periodo",
                    fmt::format("Ano Base: {:02}/{:04}", FParam.DataBase.Mes(), FParam.DataBase.Ano()));
    grid.CriarBanda("Usuario",
                    FParam.DemonstrarUsuario ? fw::SessaoAtual().GetUsuario().nome : std::string("  "));
    // The balance columns hang under the user band, which is why that band is created even when
    // the user is not to be shown; its caption is then two spaces.
    if (FParam.IncluirSaldoAnterior) grid.SetarBandaField("Usuario", "SaldoAnterior");
    grid.SetarBandaField("Usuario", "SaldoAtual");
}

} // namespace vorn::consulta_balanco
