/*
 * Declares the functional-currency option grid and checks posts and deletes against stored options
 * and currency movement. ValidarDado takes two routes: an edit must pass ValidarAlteracao, while
 * an insert is tested against movement and against the establishment's other options; the end-date
 * check serves both. Options are looked up by company and establishment, but movement by company
 * alone. During saving, the Sincro hooks collect the companies touched in alteradas_, and Refresh
 * announces them afterwards.
 */
#include "configuration/company/VornDMOpcaoMoedaFuncional_U.h"

#include "configuration/company/MensagensOpcoesEmpresa.h"
#include "framework/accounting/TnUtilOpcaoMoedaFuncional.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

constexpr const char* kClasseDMOpcaoMoedaFuncional = "TVornDMOpcaoMoedaFuncional";
// Shared by the field and by the message in ValidarAlteracao, so the error names the field as the
// user sees it.
constexpr const char* kCaptionDataFinal = "Data Final da Moeda Funcional";

fw::DeclaracaoTela MontarDeclaracaoDMOpcaoMoedaFuncional() {
    fw::DeclaracaoTela d{
        .tabela = "OPCAOMOEDAFUNCIONAL",
        .chave = "CODIGOEMPRESA;CODIGOESTAB;DATAINICIAL",
        .verificaSelecao = "CODIGOEMPRESA;CODIGOESTAB",
        .ordem = "CODIGOEMPRESA;CODIGOESTAB",
        // The accounting services that read the options declare the table.
        .tabelaPropria = false,
        .menus = {{.categoria = "50 Configurações", .caption = "Optante pela Moeda Funcional", .ordem = 50},
                  {.modulos = {fw::ModuloSistema::Nurex},
                   .categoria = "10 Configurações",
                   .caption = "Optante pela Moeda Funcional",
                   .ordem = 5}},
        .consulta =
            fw::ConsultaTela{.classe = "TVornDCOpcaoMoedaFuncional",
                             .menus = {{.modulos = {fw::ModuloSistema::Nurex, fw::ModuloSistema::Vorn},
                                        .categoria = "10 Configurações\\00 Consultas",
                                        .caption = "Optante pela Moeda Funcional",
                                        .controlaDireito = false}}},
    };
    // The start is required because it is part of the key and tells an establishment's options
    // apart. The end stays optional: an empty DATAFINAL means the option is still running, and the
    // checks below treat it so.
    auto inicio = CampoData("Data Inicial da Moeda Funcional");
    inicio.required = true;
    d.campos = {{.nome = "CODIGOEMPRESA", .required = true},
                {.nome = "CODIGOESTAB", .required = true},
                {.nome = "DATAINICIAL", .definicao = std::move(inicio)},
                {.nome = "DATAFINAL", .definicao = CampoData(kCaptionDataFinal)},
                {.nome = "CODIGOMOEDA", .required = true}};
    return d;
}

// Compares the current value with the one the row had before the edit, so typing a value and then
// restoring it does not count as a change.
bool Alterado(const fw::TnField& campo) {
    return !(campo.Value() == campo.OldValue());
}

// Reads the first column of the first row, so the caller's SQL must select the wanted date first
// and sort it to the top. No row and a null date both give nullopt.
std::optional<fw::Data> PrimeiraData(fw::Conexao& con, const std::string& sql, const fw::Valores& valores) {
    const auto rs = fw::ExecutarSQL(con, sql, valores);
    if (rs->IsEmpty() || rs->Valor(0, 0).IsNull()) return std::nullopt;
    return rs->Valor(0, 0).AsData();
}

} // namespace

TVornDMOpcaoMoedaFuncional::TVornDMOpcaoMoedaFuncional(fw::Sessao& s, const fw::DeclaracaoTela& d)
    : TnDMClientDataSet(s, d), alteradas_([&s](int empresa) {
          // Receives one company's code, clears its key for this session and then notifies the
          // others. The session is held by reference and must outlive the module.
          fw::ControleOpcaoMoedaFuncional(s).LimparChave(empresa);
          fw::TnUtilOpcaoMoedaFuncional::NotificarAlteracao(empresa);
      }) {}

std::optional<fw::Data> TVornDMOpcaoMoedaFuncional::UltimoInicio(const fw::Variant& empresa,
                                                                 const fw::Variant& estab) {
    return PrimeiraData(GetSessao().GetConexao(),
                        "SELECT DATAINICIAL FROM OPCAOMOEDAFUNCIONAL WHERE CODIGOEMPRESA = :pEmpresa AND "
                        "CODIGOESTAB = :pEstab ORDER BY DATAINICIAL DESC {LIMIT(1)}",
                        {empresa, estab});
}

std::optional<fw::Data> TVornDMOpcaoMoedaFuncional::UltimoMovimento(const fw::Variant& empresa,
                                                                    fw::Data data) {
    auto& con = GetSessao().GetConexao();
    // Only amounts above zero count as movement, here and in the balance query; rows with zero
    // values do not hold an option back.
    const auto gerencial = PrimeiraData(con,
                                        "SELECT DATALCTOCTB FROM LCTOGER WHERE CODIGOEMPRESA = :pEmpresa AND "
                                        "DATALCTOCTB >= :pData AND VALORLCTOGERMOEDA > 0 "
                                        "ORDER BY DATALCTOCTB DESC {LIMIT(1)}",
                                        {empresa, data});
    const auto saldo = PrimeiraData(con,
                                    "SELECT DATASALDO FROM SALDOCTBMOEDA WHERE CODIGOEMPRESA = :pEmpresa AND "
                                    "DATASALDO >= :pData AND (VALORDEB > 0 OR VALORCRED > 0) "
                                    "ORDER BY DATASALDO DESC {LIMIT(1)}",
                                    {empresa, data});
    // When both are missing, this returns the empty saldo, so the caller gets nullopt. With
    // entries up to 10 March and balances up to 31 March, the result is 31 March.
    if (!gerencial) return saldo;
    if (!saldo) return gerencial;
    return std::max(*gerencial, *saldo);
}

void TVornDMOpcaoMoedaFuncional::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    // The check throws before the row is removed, which keeps the option in the grid.
    fw::DepoisDoEvento(CDS(), fw::Evento::BeforeDelete, [this] { ChecarMovimentoNoPeriodo(); });
}

void TVornDMOpcaoMoedaFuncional::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    // Missing values are the required check's.
    if (ds.FieldByName("DATAINICIAL").IsNull()) return;
    const auto empresa = ds.FieldByName("CODIGOEMPRESA").Value();
    const auto estab = ds.FieldByName("CODIGOESTAB").Value();
    const auto inicio = ds.FieldByName("DATAINICIAL").AsData();
    const bool inserindo = ds.State() == fw::EstadoDataSet::Insert;
    // Comes first for edits, so the later checks can rely on the company, establishment and start
    // date being unchanged.
    if (!inserindo) ValidarAlteracao();
    if (inserindo) {
        // UltimoMovimento looks from the start date on, so whatever date it finds refuses the
        // option. For a start on 1 April, movement on 31 March is not found and passes, while
        // movement on 1 April is refused.
        if (const auto movimento = UltimoMovimento(empresa, inicio); movimento && inicio <= *movimento)
            throw fw::EnField("DATAINICIAL", msg::MoedaInicioAntesMovimento);
    }
    ValidarDataFinal(empresa, inicio);
    // Left to inserts, because an edited option would be found by these queries and conflict with
    // itself.
    if (inserindo) ValidarInclusao(empresa, estab, inicio);
}

// Only the end date of the last option may change.
void TVornDMOpcaoMoedaFuncional::ValidarAlteracao() {
    auto& ds = CDS();
    // Calculated fields are skipped because they are not typed in by the user. The error is placed
    // on DATAINICIAL whichever field was changed.
    for (const auto& campo : ds.Fields())
        if (campo.Nome() != "DATAFINAL" && !campo.Calculado() && Alterado(campo))
            throw fw::EnField("DATAINICIAL",
                              fmt::format(fmt::runtime(msg::MoedaSoDataFinal), kCaptionDataFinal) + "\r\n" +
                                  msg::FinalizeECadastreNova);
    // At this point no other field has changed, so an unchanged end date means there is nothing to
    // check and no query is needed.
    if (!Alterado(ds.FieldByName("DATAFINAL"))) return;
    const auto ultimo =
        UltimoInicio(ds.FieldByName("CODIGOEMPRESA").Value(), ds.FieldByName("CODIGOESTAB").Value());
    // The start date is known to be unchanged, so it identifies the row. With options starting in
    // 2020 and 2022, only the end date of the 2022 one can be edited.
    if (!ultimo || *ultimo != ds.FieldByName("DATAINICIAL").AsData())
        throw fw::EnField("DATAINICIAL", msg::MoedaSoUltimaOpcao);
}

void TVornDMOpcaoMoedaFuncional::ValidarDataFinal(const fw::Variant& empresa, fw::Data inicio) {
    const auto& campo = CDS().FieldByName("DATAFINAL");
    if (campo.IsNull()) return;
    const auto fim = campo.AsData();
    // The search has no upper limit, so the end must reach the company's latest movement. With a
    // start on 1 January and movement up to 15 May, an end on 30 April is refused and one on 15
    // May is accepted.
    if (const auto movimento = UltimoMovimento(empresa, inicio); movimento && fim < *movimento)
        throw fw::EnField("DATAFINAL", msg::MoedaFimAntesMovimento);
    // An end equal to the start is accepted and gives a one-day option.
    if (fim < inicio) throw fw::EnField("DATAFINAL", msg::MoedaFimAntesInicio);
}

void TVornDMOpcaoMoedaFuncional::ValidarInclusao(const fw::Variant& empresa, const fw::Variant& estab,
                                                 fw::Data inicio) {
    // The new start must be strictly later than the latest one; an equal date is refused too.
    if (const auto ultimo = UltimoInicio(empresa, estab); ultimo && inicio <= *ultimo)
        throw fw::EnField("DATAINICIAL", msg::MoedaOpcaoPosterior);
    // Refuses a start inside an existing period, and also any new option while one of the
    // establishment's has no end date. With a stored option from 1 January to 30 June, a start on
    // 30 June is refused and 1 July passes. The outer parentheses keep the OR within this company
    // and establishment, and the start is passed twice because the condition has two parameters
    // for it.
    if (GetSessao().SQL().PegarTemRegistro(
            "OPCAOMOEDAFUNCIONAL", "DATAINICIAL",
            "CODIGOEMPRESA = :pEmpresa AND CODIGOESTAB = :pEstab AND "
            "((DATAINICIAL <= :pInicio AND DATAFINAL >= :pInicioAte) OR DATAFINAL IS NULL)",
            {empresa, estab, inicio, inicio}))
        throw fw::EnField("DATAINICIAL", msg::MoedaOpcaoAbrangendo);
}

// Currency movement of the company in the option's period keeps the option.
void TVornDMOpcaoMoedaFuncional::ChecarMovimentoNoPeriodo() {
    auto& ds = CDS();
    const auto empresa = ds.FieldByName("CODIGOEMPRESA").Value();
    const auto inicio = ds.FieldByName("DATAINICIAL").Value();
    const auto fim = ds.FieldByName("DATAFINAL").Value();
    // Builds the same period condition for each table's date column. A running option has no upper
    // limit, so its condition leaves out :pFim.
    const auto periodo = [&](const char* coluna) {
        return fmt::format("CODIGOEMPRESA = :pEmpresa AND {0} >= :pInicio{1}", coluna,
                           fim.IsNull() ? "" : fmt::format(" AND {} <= :pFim", coluna));
    };
    fw::Valores valores{empresa, inicio};
    // Must follow the same null test as the condition above, so that the number of values matches
    // the number of parameters: three with an end date, two without.
    if (!fim.IsNull()) valores.push_back(fim);
    auto& sql = GetSessao().SQL();
    // The tables are asked in turn and the first match ends the search. Rows of ZERAMENTOGERMOEDA
    // count by date alone, without an amount test.
    const bool movimento =
        sql.PegarTemRegistro("SALDOCTBMOEDA", "DATASALDO",
                             periodo("DATASALDO") + " AND (VALORDEB > 0 OR VALORCRED > 0)", valores) ||
        sql.PegarTemRegistro("LCTOGER", "DATALCTOCTB", periodo("DATALCTOCTB") + " AND VALORLCTOGERMOEDA > 0",
                             valores) ||
        sql.PegarTemRegistro("ZERAMENTOGERMOEDA", "DATAZERAGER", periodo("DATAZERAGER"), valores);
    if (movimento)
        throw fw::EnField("DATAINICIAL",
                          std::string(msg::MoedaExclusaoComMovimento) + "\r\n" + msg::FinalizeECadastreNova);
}

// ---- In the saving transaction ----

void TVornDMOpcaoMoedaFuncional::SincroCopiarDados(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroCopiarDados(alteracao);
    EmpresaAlterada(alteracao);
}

void TVornDMOpcaoMoedaFuncional::SincroDeletar(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroDeletar(alteracao);
    EmpresaAlterada(alteracao);
}

void TVornDMOpcaoMoedaFuncional::EmpresaAlterada(const fw::Alteracao& alteracao) {
    // The company of a deleted row is read from its old values, the others from the new ones.
    const bool excluido = alteracao.tipo == fw::Alteracao::Tipo::Excluido;
    alteradas_.Alterada(Provider().PegarValorDelta(alteracao, "CODIGOEMPRESA", excluido).AsInt());
}

void TVornDMOpcaoMoedaFuncional::Refresh() {
    TnDMClientDataSet::Refresh();
    // The companies are announced after the grid has reloaded. The result is not used, since no
    // other screen is updated from here.
    alteradas_.AvisarDepoisDoCommit();
}

static const fw::RegistrarCadastro<TVornDMOpcaoMoedaFuncional> regDMOpcaoMoedaFuncional{
    kClasseDMOpcaoMoedaFuncional, MontarDeclaracaoDMOpcaoMoedaFuncional()};

} // namespace vorn
