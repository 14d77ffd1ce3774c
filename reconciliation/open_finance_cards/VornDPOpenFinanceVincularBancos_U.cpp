/*
 * Lets the user choose the banks whose consent will be requested for one establishment. A run
 * makes sure that the establishment and its bank rows exist in the database, creating them when
 * absent, and then loads the grid from those rows. Saving writes the ticks back in one
 * transaction, reloads the grid and lists the chosen banks as messages. The company and
 * establishment parameters are the key of every step, so they must be set before the process runs.
 */
#include "reconciliation/open_finance_cards/VornDPOpenFinanceVincularBancos_U.h"

#include "framework/base/Erros.h"
#include "framework/base/InscricaoFederal.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnActAbrirProcesso.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "reconciliation/open_finance_cards/StatusOpenFinance.h"
#include "reconciliation/open_finance_cards/VornDPOpenFinanceAtualizarDados_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiSQL_U.h"

#include <map>

namespace vorn {
namespace {

constexpr const char* kClasseDPOpenFinanceVincularBancos = "TVornDPOpenFinanceVincularBancos";
constexpr const char* kGradeVincularBancos = "cdsBancos";

// The parameters are hidden because the calling action fills them. pTeveAlteracao starts at "0"
// and is not saved between runs, so a "1" in it comes from a completed run of this opening. The
// acaoSalvar name must match the action added in DepoisConfigurar.
const fw::DeclaracaoProcesso kDeclDPOpenFinanceVincularBancos{
    .caption = "Vincular Bancos",
    .itens = {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true, .visivel = false},
              {.alias = "pCodigoEstab", .dicionario = "CODIGOESTAB", .requerido = true, .visivel = false},
              {.alias = "pCnpj", .caption = "Inscrição Federal", .visivel = false},
              {.alias = "pEmail", .caption = "E-mail", .visivel = false},
              {.alias = "pNomeResponsavel", .caption = "Responsável", .visivel = false},
              {.alias = "pTeveAlteracao",
               .caption = "Teve alteração",
               .padrao = "0",
               .visivel = false,
               .salvar = false}},
    .resultados =
        {{.nome = kGradeVincularBancos,
          .campos = {{.nome = "CODIGOEMPRESA", .dicionario = "CODIGOEMPRESA"},
                     {.nome = "CODIGOESTAB", .dicionario = "CODIGOESTAB"},
                     {.nome = "SELECIONADO", .caption = "Selecionado", .dicionario = "DICSELECIONADO"},
                     {.nome = "BANCOPLUGGY", .tipo = fw::TipoCampo::Integer, .caption = "Código Banco"},
                     {.nome = "DESCRICAO", .tipo = fw::TipoCampo::String, .tamanho = 200, .caption = "Banco"},
                     {.nome = "ENVIADO",
                      .caption = "Banco já enviado para consentimento",
                      .dicionario = "DICSIMNAO"},
                     {.nome = "GRAVAR", .tipo = fw::TipoCampo::Smallint, .caption = "Marcado"}},
          .totaisGrade = false,
          .sinteticas = std::nullopt,
          .edicao = fw::EdicaoResultado{.acaoSalvar = "nActSalvarProcesso"}}},
    .menus = {{.caption = "Vincular Bancos", .controlaDireito = false, .criarMenu = false}},
};

// The opened process takes no values from here, so the parameter list is ignored and the process
// is simply run.
void PassarParametrosAtualizarDados(fw::TnDM& dm, const fw::TnActAbrirProcesso::ParametrosProcesso&) {
    if (auto* processo = dynamic_cast<fw::TnDMPowerParam*>(&dm)) processo->Executar();
}

} // namespace

TVornDPOpenFinanceVincularBancos::TVornDPOpenFinanceVincularBancos(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPOpenFinanceVincularBancos) {}

fw::TnClientDataSet& TVornDPOpenFinanceVincularBancos::Grade() {
    return Resultado(kGradeVincularBancos);
}

void TVornDPOpenFinanceVincularBancos::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    for (auto& campo : Grade().Fields()) {
        // Only the tick belongs to the user; CarregarGrade repeats this same rule after filling
        // the rows.
        campo.SetReadOnly(campo.Nome() != "SELECIONADO");
        if (campo.Nome() == "CODIGOEMPRESA" || campo.Nome() == "CODIGOESTAB" || campo.Nome() == "GRAVAR")
            campo.SetVisible(false);
    }
    auto atualizar = std::make_unique<fw::TnActAbrirProcesso>("nActAtualizar", "Atualizar Dados",
                                                              "TVornDPOpenFinanceAtualizarDados",
                                                              &PassarParametrosAtualizarDados);
    atualizar->SetHint("Atualizar Dados");
    atualizar->SetControlaDireito(false);
    atualizar->SetExecutaAoAbrir(true);
    // The move hands over ownership, so the settings above could not be made after it.
    AddAction(std::move(atualizar));
    AddAction("nActSalvarProcesso", "Salvar", [this](fw::TnAction&) {
        nActSalvarProcessoExecute();
    }).SetHint("Salvar Alterações");
    // Beside "Salvar": the panel has no item to show.
    PublicarAcaoResultado("nActAtualizar");
}

// The order is binding: access to the company is checked before anything is written, the
// establishment is stored before its banks, and the grid reads the rows that both steps leave
// behind.
void TVornDPOpenFinanceVincularBancos::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    GetSessao().ExigirEmpresa(Param("pCodigoEmpresa").GetAsInt64());
    GarantirCadastro();
    GarantirBancos();
    CarregarGrade();
    // Set only when every step above ended without an exception, and set even if the user then
    // changes nothing.
    Param("pTeveAlteracao").SetValue("1");
}

// Creates the establishment's record only if there is none. For an existing record the e-mail and
// responsible person received as parameters are ignored, and an empty e-mail raises no error.
void TVornDPOpenFinanceVincularBancos::GarantirCadastro() {
    auto& con = GetSessao().GetConexao();
    const auto empresa = Param("pCodigoEmpresa").GetAsInteger();
    const auto estab = Param("pCodigoEstab").GetAsInteger();
    const auto cadastro = con.ExecuteQuery(
        "select 1 from OPENFINANCECADASTROEMPRESA where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = "
        ":pCodigoEstab",
        {fw::Variant(empresa), fw::Variant(estab)});
    if (!cadastro->IsEmpty()) return;
    const auto email = fw::Trim(Param("pEmail").GetAsString());
    if (email.empty()) throw fw::EnParam("pEmail", "Obrigatório informar o e-mail.");
    fw::Transacao transacao(con);
    // The CNPJ arrives punctuated from the calling grid and is cleaned before it is stored. The
    // values are bound by position, so their order must follow that of the insert statement.
    con.ExecuteDirect(TVornOpenFinanceApiSQL::GetSQLInsertEmpresasCadastradas(),
                      {fw::Variant(empresa), fw::Variant(estab),
                       fw::Variant(fw::LimparStrToInscricaoFederal(Param("pCnpj").GetAsString())),
                       fw::Variant(email), fw::Variant(fw::Trim(Param("pNomeResponsavel").GetAsString())),
                       fw::Variant(kStatusEmpresaNaoCadastrada)});
    transacao.Confirmar();
}

// Fills two gaps in turn: a bank table that is still empty for everybody, and an establishment
// without bank rows of its own.
void TVornDPOpenFinanceVincularBancos::GarantirBancos() {
    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    // With no bank offered to anyone yet, the list is first read from the service.
    if (con.ExecuteQuery("select count(*) from OPENFINANCECADASTROEMPBCO")->Valor(0, 0).AsInt64() == 0) {
        // A failure to reach the service is told but does not stop the run; the code below goes on
        // with the banks already stored, which may be none.
        try {
            TVornDPOpenFinanceAtualizarDados::Atualizar(sessao, ControleMensagem());
        } catch (const fw::EBancoDados&) {
            // The database's own refusal is the framework's to tell.
            throw;
        } catch (const fw::ENError& e) {
            Msg(fw::TipoMensagem::Erro, e.what());
        }
    }
    const auto empresa = Param("pCodigoEmpresa").GetAsInteger();
    const auto estab = Param("pCodigoEstab").GetAsInteger();
    // An establishment with at least one row gets no more here, so banks that joined the list
    // later are not added by this method.
    if (!con.ExecuteQuery(TVornOpenFinanceApiSQL::GetSQLDadosEmpresasBco(),
                          {fw::Variant(empresa), fw::Variant(estab)})
             ->IsEmpty())
        return;
    auto bancos = con.ExecuteQuery(TVornOpenFinanceApiSQL::GetSQLDadosBancoPluggy());
    // One transaction covers all the inserts. With 40 known banks, 40 rows are confirmed together,
    // which matters because the test above would take a partial set for a complete one.
    fw::Transacao transacao(con);
    for (bancos->First(); !bancos->Eof(); bancos->Next())
        con.ExecuteDirect(TVornOpenFinanceApiSQL::GetSQLInsertEmpresasBancos(),
                          {fw::Variant(empresa), fw::Variant(estab), bancos->FieldByName("CODIGOBANCO"),
                           fw::Variant(0), fw::Variant(std::string("0"))});
    transacao.Confirmar();
}

// Joins two queries in memory: the establishment's rows give the ticks, and the bank list gives
// the names, looked up by bank code.
void TVornDPOpenFinanceVincularBancos::CarregarGrade() {
    auto& con = GetSessao().GetConexao();
    std::map<std::int64_t, std::string> nomes;
    auto bancos = con.ExecuteQuery(TVornOpenFinanceApiSQL::GetSQLDadosBancoPluggy());
    for (bancos->First(); !bancos->Eof(); bancos->Next())
        nomes[bancos->FieldByName("CODIGOBANCO").AsInt64()] = bancos->FieldByName("DESCRICAO").AsString();
    // The sort clause is appended without a leading blank, so the returned text must end in white
    // space.
    auto linhas = con.ExecuteQuery(TVornOpenFinanceApiSQL::GetSQLDadosEmpresasBco() + "order by BANCOPLUGGY",
                                   {fw::Variant(Param("pCodigoEmpresa").GetAsInteger()),
                                    fw::Variant(Param("pCodigoEstab").GetAsInteger())});
    auto& grade = Grade();
    grade.EmptyDataSet();
    // Unlocks the columns for the loop below; they are locked again once the rows are in.
    for (auto& campo : grade.Fields())
        campo.SetReadOnly(false);
    for (linhas->First(); !linhas->Eof(); linhas->Next()) {
        grade.Append();
        for (const char* campo : {"CODIGOEMPRESA", "CODIGOESTAB", "SELECIONADO", "BANCOPLUGGY", "ENVIADO"})
            grade.FieldByName(campo).SetValue(linhas->FieldByName(campo));
        // For a code missing from the list, the map's operator[] yields an empty name, so the row
        // still appears, with its code and a blank description.
        grade.FieldByName("DESCRICAO")
            .SetValue(fw::Variant(nomes[linhas->FieldByName("BANCOPLUGGY").AsInt64()]));
        // Keeps the tick as it was loaded, in a hidden column that the user's edits to SELECIONADO
        // do not touch.
        grade.FieldByName("GRAVAR").SetValue(linhas->FieldByName("SELECIONADO"));
        grade.Post();
    }
    for (auto& campo : grade.Fields())
        campo.SetReadOnly(campo.Nome() != "SELECIONADO");
    grade.First();
}

// Writes every row of the grid, changed or not, and rechecks the right to the company before doing
// so.
void TVornDPOpenFinanceVincularBancos::nActSalvarProcessoExecute() {
    auto& sessao = GetSessao();
    sessao.ExigirEmpresa(Param("pCodigoEmpresa").GetAsInt64());
    auto& con = sessao.GetConexao();
    auto& grade = Grade();
    // Posts the tick still being edited, which would otherwise be missing from the update.
    if (grade.EmEdicao()) grade.Post();
    {
        // The inner block ends the transaction before the grid is reloaded, so CarregarGrade reads
        // confirmed data.
        fw::Transacao transacao(con);
        for (grade.First(); !grade.Eof(); grade.Next())
            con.ExecuteDirect(TVornOpenFinanceApiSQL::GetSQLUpdateEmpresasBancos(),
                              {fw::Variant(grade.FieldByName("SELECIONADO").AsInteger() == 1 ? 1 : 0),
                               fw::Variant(Param("pCodigoEmpresa").GetAsInteger()),
                               fw::Variant(Param("pCodigoEstab").GetAsInteger()),
                               grade.FieldByName("BANCOPLUGGY").Value()});
        transacao.Confirmar();
    }
    CarregarGrade();
    ConfirmarSelecionados();
}

// Reads the reloaded grid, so the list shows what was stored. Two ticked banks out of five give
// one heading and two lines; with none ticked, the messages are just cleared.
void TVornDPOpenFinanceVincularBancos::ConfirmarSelecionados() {
    auto& mensagens = ControleMensagem();
    mensagens.Limpar();
    auto& grade = Grade();
    bool cabecalho = false;
    for (grade.First(); !grade.Eof(); grade.Next()) {
        if (grade.FieldByName("SELECIONADO").AsInteger() != 1) continue;
        // The heading waits for the first ticked row, so it does not appear over an empty list.
        if (!cabecalho)
            mensagens.AddConfirmacao("Bancos selecionados para envio da permissão:", {}, "Confirmação");
        cabecalho = true;
        mensagens.AddInformacao(grade.FieldByName("DESCRICAO").AsString(), "Confirmação");
    }
    grade.First();
}

// The registered name must stay equal to the text that the "Vincular Bancos" action of "Cadastro
// Empresas" uses to open this process.
static const fw::RegistrarClasse<TVornDPOpenFinanceVincularBancos> regDPOpenFinanceVincularBancos{
    kClasseDPOpenFinanceVincularBancos, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPOpenFinanceVincularBancos, kClasseDPOpenFinanceVincularBancos)};

} // namespace vorn
