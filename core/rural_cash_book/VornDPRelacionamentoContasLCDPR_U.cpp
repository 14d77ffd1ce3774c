/*
 * Shows a company's chart of accounts in an editable grid with each account's resource origin and
 * bank account, and writes the differences to RELACCONTALCDPR. Recarregar fills the grid after a
 * run, a cancel or a successful save. An edited row passes ValidarRelacionamento when it is
 * posted, and GravarAlteracoes checks the rows again before comparing them with the stored
 * relations in one transaction. The flag carregando_ switches the grid's BeforePost handler off
 * while the code itself moves through or fills the rows, so it must be cleared again on each way
 * out, exceptions included. The pending-change flag decides whether a save does anything and
 * whether closing asks the user.
 */
#include "core/rural_cash_book/VornDPRelacionamentoContasLCDPR_U.h"

#include "core/rural_cash_book/CamposProdutorRural.h"
#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/TnAction.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace vorn {
namespace {

// Values of ORIGEMRECURSO as the table stores them. OrigemRateioLancamento in
// VornRateioLancamento_U.cpp translates the same stored numbers with literals of its own, so a
// change here has to be made there too.
constexpr std::int64_t kOrigemBanco = 0;
constexpr std::int64_t kOrigemEspecie = 1;
constexpr std::int64_t kOrigemTransito = 999;

// The combo delivers its choice as the text "0" or "1", which CarregarRelacionamentos compares.
// TEMALTERACAO exists in the grid alone: no query reads it and no statement writes it, it only
// marks rows changed since the last load.
const fw::DeclaracaoProcesso kDeclDPRelacionamentoContasLCDPR{
    .caption = "Relacionamento Conta Contábil X Origem do Recurso",
    .itens = {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
              {.alias = "pListarContasContabeis",
               .caption = "Listar Contas Contábeis",
               .tipo = fw::TipoItemParam::Combo,
               .padrao = "0",
               .requerido = true,
               .listaValores = "Todas=0;Apenas Contas Relacionadas=1;"}},
    .resultados =
        {{.nome = TVornDPRelacionamentoContasLCDPR::kResultado,
          .campos =
              {{.nome = "CODIGOEMPRESA", .tipo = fw::TipoCampo::Integer, .caption = "Empresa"},
               {.nome = "ORIGEMRECURSO", .caption = "Origem do Recurso", .dicionario = "ORIGEMRECURSOLCDPR"},
               {.nome = "CONTACTB", .tipo = fw::TipoCampo::Largeint, .caption = "Conta Contábil"},
               {.nome = "CLASSIFCONTA",
                .tipo = fw::TipoCampo::String,
                .tamanho = 30,
                .caption = "Classificação Conta"},
               {.nome = "TIPOCONTA", .tipo = fw::TipoCampo::Integer, .caption = "Tipo Conta"},
               {.nome = "CODIGOCONTABANCARIA", .caption = "Conta Bancária"},
               {.nome = "TEMALTERACAO", .tipo = fw::TipoCampo::Integer, .caption = "Alteração"}},
          .totaisGrade = false,
          .edicao = fw::EdicaoResultado{.acaoSalvar = "actGravar",
                                        .campoEstilo = "TEMALTERACAO",
                                        .perguntaFechar = fw::kPerguntaAlteracoesPendentes}}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = kMenuAreaProdutorRural,
               .caption = "Relacionamento Conta Contábil X Origem do Recurso",
               .ordem = 15,
               .classeAreaTrabalho = kAreaTrabalhoProdutorRural}},
};

constexpr const char* kSinteticaRelacLCDPR =
    "Não é permitido relacionar conta contábil sintética a origem do recurso ou conta bancária.";

// A null origin means the account has no relation. It cannot be folded into 0, because 0 is a
// valid origin, the bank one.
std::optional<std::int64_t> OrigemRelacLCDPR(const fw::TnClientDataSet& ds) {
    const auto& origem = ds.FieldByName("ORIGEMRECURSO");
    if (origem.IsNull()) return std::nullopt;
    return origem.AsInt64();
}

// A bank account of 0 is no bank account.
std::optional<std::int64_t> ContaBancariaRelacLCDPR(const fw::TnClientDataSet& ds) {
    const auto& conta = ds.FieldByName("CODIGOCONTABANCARIA");
    if (conta.IsNull() || conta.AsInt64() == 0) return std::nullopt;
    return conta.AsInt64();
}

// What is compared per account when saving. The defaulted equality covers both fields, so a row
// whose origin and bank account are unchanged costs no UPDATE.
struct RelacaoGravadaLCDPR {
    std::int64_t origem = 0;
    std::optional<std::int64_t> contaBancaria;
    bool operator==(const RelacaoGravadaLCDPR&) const = default;
};

// An absent bank account is bound as NULL, so the column never receives a 0 from this screen.
fw::Variant OpcionalRelacLCDPR(const std::optional<std::int64_t>& v) {
    return v ? fw::Variant(*v) : fw::Variant();
}

} // namespace

// Sets up the tab, the actions and the grid's editing rules; no data is read here, the rows come
// with ExecutarProcesso.
TVornDPRelacionamentoContasLCDPR::TVornDPRelacionamentoContasLCDPR(fw::Sessao& s)
    : TnDMPowerParamTab(s, kDeclDPRelacionamentoContasLCDPR) {
    CriarTab("tabRelacionamento", "Relacionamento");
    SetActionGravar(true);
    SetActionCancelar(true);
    auto& excluir = AddAction("actExcluirRelacionamento", "Excluir Relacionamento",
                              [this](fw::TnAction&) { ExcluirRelacionamento(); });
    excluir.SetHint("Excluir Relacionamento do Registro Selecionado");
    excluir.SetAtalho("Ctrl+Del");
    PublicarAcaoResultado("actExcluirRelacionamento");
    auto& grade = Grade();
    // These columns come from the chart of accounts. The save takes CONTACTB from the grid as the
    // key of the relation, so an edited value would attach the origin to another account.
    for (const char* nome : {"CODIGOEMPRESA", "CONTACTB", "CLASSIFCONTA", "TIPOCONTA"})
        grade.FieldByName(nome).SetReadOnly(true);
    grade.FieldByName("TEMALTERACAO").SetVisible(false);
    // Runs for each post of a row. The check comes before the marks, so a refused row, which
    // leaves by exception, sets neither TEMALTERACAO nor the pending flag.
    grade.SetEvento(fw::Evento::BeforePost, [this](fw::TnClientDataSet& ds) {
        if (carregando_) return;
        ValidarRelacionamento();
        ds.FieldByName("TEMALTERACAO").SetValue(fw::Variant(1));
        SetTemAlteracao(true);
    });
}

std::int64_t TVornDPRelacionamentoContasLCDPR::Empresa() {
    return Param("pCodigoEmpresa").GetAsInt64();
}

void TVornDPRelacionamentoContasLCDPR::ExecutarProcesso() {
    TnDMPowerParamTab::ExecutarProcesso();
    Recarregar();
}

void TVornDPRelacionamentoContasLCDPR::CarregarRelacionamentos() {
    // Any value other than "1", an empty one included, lists the whole chart.
    const bool todas = fw::Trim(Param("pListarContasContabeis").GetAsString()) != "1";
    // The join type is the whole difference between the two listings. With LEFT an account without
    // relation still comes, with null origin and bank account, ready to be filled; with the plain
    // JOIN it drops out.
    const std::string sql = std::string("SELECT P.CODIGOEMPRESA, P.CONTACTB, P.CLASSIFCONTA, P.TIPOCONTA, "
                                        "R.ORIGEMRECURSO, R.CODIGOCONTABANCARIA FROM PLANOESPEC P ") +
                            (todas ? "LEFT " : "") +
                            "JOIN RELACCONTALCDPR R ON P.CODIGOEMPRESA = R.CODIGOEMPRESA AND P.CONTACTB = "
                            "R.CONTACTB WHERE P.CODIGOEMPRESA = :pCodigoEmpresa ORDER BY P.CLASSIFCONTA";
    auto rs = fw::ExecutarSQL(GetSessao().GetConexao(), sql, {fw::Variant(Empresa())});
    auto& grade = Grade();
    // Without the flag, the handler would refuse every loaded analytic account that has no origin
    // yet and would mark the others as changed.
    carregando_ = true;
    try {
        grade.EmptyDataSet();
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            grade.Append();
            for (const char* nome : {"CODIGOEMPRESA", "CONTACTB", "CLASSIFCONTA", "TIPOCONTA",
                                     "ORIGEMRECURSO", "CODIGOCONTABANCARIA"})
                fw::GravarAutomatico(grade.FieldByName(nome), rs->Valor(i, rs->IndiceColuna(nome)));
            grade.FieldByName("TEMALTERACAO").SetValue(fw::Variant(0));
            grade.Post();
        }
        grade.First();
    } catch (...) {
        // Left set after a failure, the flag would let later edits by the user through unchecked
        // and unmarked.
        carregando_ = false;
        throw;
    }
    carregando_ = false;
}

// Works on the current row and serves both the handler, at each post, and GravarAlteracoes, for
// the rows it walks. It may open the row for editing and leaves it open, so the caller has to post
// or cancel it.
void TVornDPRelacionamentoContasLCDPR::ValidarRelacionamento() {
    auto& ds = Grade();
    if (!ds.EmEdicao()) ds.Edit();
    const auto origem = OrigemRelacLCDPR(ds);
    const auto contaBancaria = ContaBancariaRelacLCDPR(ds);
    // Type 1 is a synthetic account, which may carry no relation. With both fields null the row
    // passes. Otherwise both are emptied before the refusal, so the user is left with a valid row.
    // The bank account is tested for null directly, so even a 0 typed there counts as filled.
    if (ds.FieldByName("TIPOCONTA").AsInt64() == 1) {
        if (!origem && ds.FieldByName("CODIGOCONTABANCARIA").IsNull()) return;
        ds.FieldByName("ORIGEMRECURSO").SetValue(fw::Variant());
        ds.FieldByName("CODIGOCONTABANCARIA").SetValue(fw::Variant());
        throw fw::EnField("ORIGEMRECURSO", kSinteticaRelacLCDPR);
    }
    // From here on the account takes relations. Origins 999 and 1 refuse a bank account, and
    // origin 0 demands one: origin 0 with bank account 0 or null is refused, while origin 1 with
    // bank account 0 passes, since 0 counts as none.
    if (!origem) throw fw::EnField("ORIGEMRECURSO", "Origem do recurso não foi informada.");
    if (*origem == kOrigemTransito && contaBancaria)
        throw fw::EnField(
            "CODIGOCONTABANCARIA",
            "Não é possível relacionar uma Conta Bancária a origem de recurso Numerários em Trânsito.");
    if (*origem == kOrigemEspecie && contaBancaria)
        throw fw::EnField("CODIGOCONTABANCARIA",
                          "Não é possível relacionar uma Conta Bancária a origem de recurso Espécie.");
    if (*origem == kOrigemBanco && !contaBancaria)
        throw fw::EnField("CODIGOCONTABANCARIA", "Conta bancária não foi informada.");
    // Asked last, so the database is queried only for a row that has already passed the checks
    // made in memory.
    if (contaBancaria &&
        !GetSessao().SQL().PegarTemRegistro("CONTABANCARIA", "CODIGOCONTABANCARIA",
                                            "CODIGOCONTABANCARIA = :pConta", {fw::Variant(*contaBancaria)}))
        throw fw::EnField("CODIGOCONTABANCARIA", "Conta bancária não cadastrada.");
}

void TVornDPRelacionamentoContasLCDPR::GravarRelacionamentos() {
    if (!pTeveAlteracao()) return;
    auto& grade = Grade();
    // GravarAlteracoes cancels any row it finds in edit mode, so what the user is still typing
    // must be posted first or it would be lost. The post also runs the handler's check.
    if (grade.EmEdicao()) grade.Post();
    try {
        GravarAlteracoes();
    } catch (const fw::EnField& e) {
        // The row stays as typed for the user to correct.
        MsgTree(fw::TipoMensagem::Erro,
                std::string("Nenhuma alteração foi salva no banco de dados. Erro: ") + e.what());
        // Passing the refusal on keeps actGravarExecute from running the inherited save action and
        // PodeFechar from answering that the screen may close.
        throw;
    } catch (const fw::EBancoDados& e) {
        // The database's own text goes to the log alone and the user gets a general message.
        // Unlike a refused row, this case reloads the grid, so the edits are dropped and the
        // stored state is shown.
        fw::Log::Erro("Relacionamento das contas com a origem do recurso: {}", e.what());
        MsgTree(fw::TipoMensagem::Erro,
                "Nenhuma alteração foi salva no banco de dados. Erro: o banco de dados recusou a gravação.");
        Recarregar();
        return;
    }
    SetTemAlteracao(false);
    MsgTree(fw::TipoMensagem::Sucesso,
            "Operação concluida! Todas as alterações foram salvas no banco de dados.");
    // The grid shows what is stored now; the save's messages stay.
    Recarregar();
}

// Every row is checked before any is written; then the company's stored relations become the grid's: a row
// without origin loses its relation, a changed one is updated, a new one inserted.
void TVornDPRelacionamentoContasLCDPR::GravarAlteracoes() {
    auto& grade = Grade();
    const auto empresa = Empresa();
    GetSessao().ExigirEmpresa(empresa);
    // The check opens rows for editing during this walk. The flag keeps a post of such a row from
    // running the handler and marking it as changed.
    carregando_ = true;
    // Keyed by account; an empty value means the account must end up without a relation. It is
    // completed before the transaction opens, so a refused row stops the save with no statement
    // sent.
    std::map<std::int64_t, std::optional<RelacaoGravadaLCDPR>> desejadas;
    try {
        for (grade.First(); !grade.Eof(); grade.Next()) {
            const auto origem = OrigemRelacLCDPR(grade);
            // An analytic account without origin skips the check, which would refuse it, because
            // here it stands for "no relation". A synthetic one is checked even without origin, to
            // catch a bank account left on its own.
            if (origem || grade.FieldByName("TIPOCONTA").AsInt64() == 1) ValidarRelacionamento();
            // Closes the edit mode the check opened, before the walk moves on. When the check
            // throws, this line is not reached and the row stays open with its values.
            if (grade.EmEdicao()) grade.Cancel();
            const auto conta = grade.FieldByName("CONTACTB").AsInt64();
            desejadas[conta] =
                origem ? std::optional{RelacaoGravadaLCDPR{*origem, ContaBancariaRelacLCDPR(grade)}}
                       : std::nullopt;
        }
    } catch (...) {
        carregando_ = false;
        throw;
    }
    carregando_ = false;

    auto& con = GetSessao().GetConexao();
    // The stored relations are read inside the same transaction as the writes. Confirmar after the
    // loop is the only commit, so a statement that fails midway keeps the earlier ones from being
    // committed.
    fw::Transacao transacao(con);
    std::map<std::int64_t, RelacaoGravadaLCDPR> gravadas;
    auto rs =
        fw::ExecutarSQL(con,
                        "SELECT CONTACTB, ORIGEMRECURSO, CODIGOCONTABANCARIA FROM RELACCONTALCDPR WHERE "
                        "CODIGOEMPRESA = :pCodigoEmpresa",
                        {fw::Variant(empresa)});
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        const auto banco = rs->Valor(i, 2);
        // A stored bank account of 0 stays 0 here, while the grid side turns it into none. A row
        // stored as origin 1 and bank account 0 therefore differs from the wanted origin 1 and
        // none, and the save rewrites it with NULL.
        gravadas[rs->Valor(i, 0).AsInt64()] = {rs->Valor(i, 1).AsInt64(),
                                               banco.IsNull() ? std::nullopt
                                                              : std::optional<std::int64_t>(banco.AsInt64())};
    }
    auto inserir =
        con.Preparar("INSERT INTO RELACCONTALCDPR (CODIGOEMPRESA, CONTACTB, ORIGEMRECURSO, "
                     "CODIGOCONTABANCARIA) VALUES (:pEmpresa, :pConta, :pOrigem, :pContaBancaria)");
    auto alterar = con.Preparar("UPDATE RELACCONTALCDPR SET ORIGEMRECURSO = :pOrigem, CODIGOCONTABANCARIA = "
                                ":pContaBancaria WHERE CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta");
    auto excluir =
        con.Preparar("DELETE FROM RELACCONTALCDPR WHERE CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta");
    // Only accounts present in the grid are visited. When just the related accounts are listed,
    // the relation of an account that is not in the list is left as it is.
    for (const auto& [conta, desejada] : desejadas) {
        const auto gravada = gravadas.find(conta);
        const bool existe = gravada != gravadas.end();
        if (!desejada) {
            if (!existe) continue;
            excluir->BindTodos({fw::Variant(empresa), fw::Variant(conta)});
            excluir->Executar();
        } else if (existe) {
            // For example, stored origin 0 with bank account 5 against the same pair in the grid
            // sends nothing; against origin 1 without bank account it sends one UPDATE.
            if (gravada->second == *desejada) continue;
            // The values follow the order of the placeholders in the UPDATE, origin and bank
            // account first and the key last, which is not the order of the INSERT below.
            alterar->BindTodos({fw::Variant(desejada->origem), OpcionalRelacLCDPR(desejada->contaBancaria),
                                fw::Variant(empresa), fw::Variant(conta)});
            alterar->Executar();
        } else {
            inserir->BindTodos({fw::Variant(empresa), fw::Variant(conta), fw::Variant(desejada->origem),
                                OpcionalRelacLCDPR(desejada->contaBancaria)});
            inserir->Executar();
        }
    }
    transacao.Confirmar();
}

void TVornDPRelacionamentoContasLCDPR::ExcluirRelacionamento() {
    auto& grade = Grade();
    if (grade.RecordCount() == 0) return;
    const auto empresa = Empresa();
    GetSessao().ExigirEmpresa(empresa);
    // Goes straight to the database, outside the save, so a later cancel does not bring the
    // relation back. It comes before the grid is touched: if the delete fails, the row still shows
    // its origin.
    fw::ExecutarSQLDireto(
        GetSessao().GetConexao(),
        "DELETE FROM RELACCONTALCDPR WHERE CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta",
        {fw::Variant(empresa), grade.FieldByName("CONTACTB").Value()});
    // The handler would refuse the emptied row for lack of an origin, so it is switched off and
    // the row is marked by hand.
    carregando_ = true;
    try {
        if (!grade.EmEdicao()) grade.Edit();
        grade.FieldByName("ORIGEMRECURSO").SetValue(fw::Variant());
        grade.FieldByName("CODIGOCONTABANCARIA").SetValue(fw::Variant());
        grade.FieldByName("TEMALTERACAO").SetValue(fw::Variant(1));
        grade.Post();
    } catch (...) {
        carregando_ = false;
        throw;
    }
    carregando_ = false;
    // A later save finds neither a wanted nor a stored relation for this account and sends no
    // statement for it.
    SetTemAlteracao(true);
}

void TVornDPRelacionamentoContasLCDPR::CancelarAlteracoes() {
    Recarregar();
}

// The pending flag is cleared last, so a load that fails leaves the changes pending.
void TVornDPRelacionamentoContasLCDPR::Recarregar() {
    GetSessao().ExigirEmpresa(Empresa());
    CarregarRelacionamentos();
    SetTemAlteracao(false);
}

bool TVornDPRelacionamentoContasLCDPR::PodeFechar() {
    if (!pTeveAlteracao()) return true;
    // The answer is the position of the button in the list: 0 saves, 1 closes and discards, and
    // anything else keeps the screen open.
    switch (fw::nMessageDlg(fw::kPerguntaAlteracoesPendentes, fw::TipoDialogo::Confirmacao,
                            {"Sim", "Não", "Cancelar"}, "RelacionamentoContasLCDPRFechar")) {
    case 0:
        GravarRelacionamentos();
        return !pTeveAlteracao();
    case 1:
        return true;
    default:
        return false;
    }
}

// The relations are written before the inherited action runs; a refused row leaves by exception
// and the inherited action is skipped.
void TVornDPRelacionamentoContasLCDPR::actGravarExecute() {
    GravarRelacionamentos();
    TnDMPowerParamTab::actGravarExecute();
}

void TVornDPRelacionamentoContasLCDPR::actCancelarExecute() {
    CancelarAlteracoes();
    TnDMPowerParamTab::actCancelarExecute();
}

// Constructing this static object registers the class under its name at program start, so the name
// given here must stay equal to the class name used to look it up.
static const fw::RegistrarClasse<TVornDPRelacionamentoContasLCDPR> regDPRelacionamentoContasLCDPR{
    "TVornDPRelacionamentoContasLCDPR", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPRelacionamentoContasLCDPR, "TVornDPRelacionamentoContasLCDPR")};

} // namespace vorn
