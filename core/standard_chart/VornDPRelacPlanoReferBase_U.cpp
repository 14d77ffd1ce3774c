/*
 * Loads the accounts of one chart into a grid with the referential account each is linked to,
 * checks edits row by row and writes back the differences. ValidarDado stores the parameters that
 * ExecutarProcesso and Carregar then read, while the variants supply tables and key through
 * virtual methods. carregados_ holds the links as last read and is the baseline for
 * actGravarExecute, so code that refills the grid must refresh it too. Loading and rereading go
 * through PreencherPlano, whose flag keeps ChecarLinha from taking those rows for user edits.
 */
#include "core/standard_chart/VornDPRelacPlanoReferBase_U.h"

#include "framework/accounting/Classificacao.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/MenuPrincipal.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

constexpr const char* kSalvarFalhou = "Encontrado problema ao salvar os dados: ";

// Null and 0 both mean "no link", so a user who types 0 removes the link just as one who clears
// the cell.
bool Vazio(const fw::TnField& campo) {
    return campo.IsNull() || campo.AsInt64() == 0;
}

} // namespace

fw::DeclaracaoProcesso DeclaracaoRelacPlanoRefer(std::string caption, fw::ItemParam primeiro,
                                                 fw::EntradaMenu menu) {
    // The key item differs per variant but can never be left blank, whatever the caller set.
    primeiro.requerido = true;
    // The aliases and field names here are the ones Param and FieldByName look up below, so a
    // rename has to be made in both places.
    return {.caption = std::move(caption),
            .itens = {std::move(primeiro),
                      {.alias = "pCodigoPlanoRefer",
                       .caption = "Plano Referencial",
                       .dicionario = "CODIGOPLANOREFER",
                       .requerido = true},
                      {.alias = "pListarSomenteSemCfg",
                       .caption = "Listar Somente Sem Configuração",
                       .dicionario = "DICSIMNAO",
                       .padrao = "0",
                       .requerido = true}},
            .resultados =
                {{.nome = "cdsPlano",
                  .campos = {{.nome = "ContaCtb", .tipo = fw::TipoCampo::Largeint, .caption = "Conta"},
                             {.nome = "TipoContaCtb", .tipo = fw::TipoCampo::Smallint, .caption = "S/A"},
                             {.nome = "Descricao",
                              .tipo = fw::TipoCampo::String,
                              .tamanho = 90,
                              .caption = "Descrição"},
                             {.nome = "Classif",
                              .tipo = fw::TipoCampo::String,
                              .tamanho = 30,
                              .caption = "Classificação"},
                             {.nome = "CodigoPlanoRefer",
                              .tipo = fw::TipoCampo::Integer,
                              .caption = "Plano Referencial"},
                             {.nome = "CodigoConta",
                              .tipo = fw::TipoCampo::Largeint,
                              .caption = "Conta Referencial"}}}},
            .menus = {std::move(menu)}};
}

TVornDPRelacPlanoReferBase::TVornDPRelacPlanoReferBase(fw::Sessao& s,
                                                       const fw::DeclaracaoProcesso& declaracao)
    : TnDMPowerParamTab(s, declaracao) {
    CriarTab("tabRelacionar", "Relacionar");
    SetActionGravar(true);
    SetActionCancelar(true);
    AddAction("nActReplicarParaContasIrmas", "Replicar configuração para contas irmãs",
              [this](fw::TnAction&) { ReplicarParaContasIrmas(); });
    auto& plano = Plano();
    // Runs on each Post, so rows changed by ReplicarParaContasIrmas get the same check as rows
    // typed by hand.
    plano.SetEvento(fw::Evento::BeforePost, [this](fw::TnClientDataSet& ds) { ChecarLinha(ds); });
    // Rows are the chart's accounts: none is removed here.
    plano.SetEvento(fw::Evento::BeforeDelete, [](fw::TnClientDataSet&) { fw::Abort(); });
}

// By default the links are not limited any further, and the empty text leaves the query of
// UltimosLinks as it is.
std::string TVornDPRelacPlanoReferBase::FiltroCfgPlanoRefer(const std::string&) const {
    return {};
}

bool TVornDPRelacPlanoReferBase::PlanoReferConfigurado() const {
    return true;
}

// The chart code is kept as text and converted at each call; it is empty until ValidarDado has
// run.
int TVornDPRelacPlanoReferBase::CodigoPlanoReferInteiro() const {
    return fw::InteiroOuZero(codigoPlanoReferencial_);
}

// Falls back to padrao when the menu has no path for the action, so the message does not end in
// empty quotes.
std::string TVornDPRelacPlanoReferBase::CaminhoDoMenu(std::string_view acao, std::string_view padrao) {
    auto caminho = fw::GetMenuAction(fw::MontarMenu({fw::kModuloPadraoTela}), acao);
    return "Para configurar acesse o menu \"" + (caminho.empty() ? std::string(padrao) : caminho) + "\"";
}

void TVornDPRelacPlanoReferBase::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    // Stored before the lookup because CodigoPlanoReferInteiro reads this member.
    codigoPlanoReferencial_ = fw::Trim(Param("pCodigoPlanoRefer").GetAsString());
    if (!GetSessao().SQL().PegarTemRegistro("PLANOREFERENCIAL", "CODIGOPLANOREFER",
                                            "CODIGOPLANOREFER = :pPlano",
                                            {Variant(CodigoPlanoReferInteiro())}))
        throw fw::EnParam("pCodigoPlanoRefer", "Valor inválido para Plano Referencial");
    exibeSemCfg_ = fw::Trim(Param("pListarSomenteSemCfg").GetAsString()) == "1";
}

void TVornDPRelacPlanoReferBase::ExecutarProcesso() {
    TnDMPowerParamTab::ExecutarProcesso();
    Carregar();
}

void TVornDPRelacPlanoReferBase::Carregar() {
    auto& con = GetSessao().GetConexao();
    const Variant chave(ValorChavePlano());
    const Variant planoRefer(CodigoPlanoReferInteiro());
    // Columns are read by position below. The third joins classification and description with four
    // spaces, so "1.1" and "Caixa" show as "1.1    Caixa".
    std::string sql =
        "SELECT P.CONTACTB, P.TIPOCONTA, P.CLASSIFCONTA || '    ' || P.DESCRCONTA, P.CLASSIFCONTA FROM " +
        TabelaPlanoContas() + " P WHERE P." + CampoChavePlano() + " = :pChave";
    if (exibeSemCfg_)
        sql += " AND NOT EXISTS (SELECT PR.CONTACTB FROM " + TabelaPlanoRefer() + " PR WHERE P." +
               CampoChavePlano() + " = PR." + CampoChavePlano() +
               " AND PR.CODIGOPLANOREFER = :pPlanoRefer AND P.CONTACTB = PR.CONTACTB)";
    sql += " ORDER BY P.CLASSIFCONTA, P.DESCRCONTA, P.TIPOCONTA";
    // The value list has to match the placeholders: :pPlanoRefer is in the text only when the NOT
    // EXISTS part was added.
    auto contas =
        fw::ExecutarSQL(con, sql, exibeSemCfg_ ? fw::Valores{chave, planoRefer} : fw::Valores{chave});
    // Both queries finish before the grid is emptied, so a failing one leaves the rows and
    // carregados_ untouched.
    const auto ultimo = UltimosLinks();

    PreencherPlano([&](fw::TnClientDataSet& ds) {
        ds.EmptyDataSet();
        carregados_.clear();
        for (const auto& linha : contas->Linhas()) {
            const auto conta = linha[0].AsInt64();
            ds.Append();
            ds.FieldByName("ContaCtb").SetValue(linha[0]);
            ds.FieldByName("TipoContaCtb").SetValue(linha[1]);
            ds.FieldByName("Descricao").SetValue(linha[2]);
            ds.FieldByName("Classif").SetValue(linha[3]);
            ds.FieldByName("CodigoPlanoRefer").SetValue(planoRefer);
            // Stays without a value for an account with no link; the grid then shows null, and a
            // later save knows there is nothing to delete.
            std::optional<std::int64_t> referencial;
            if (const auto it = ultimo.find(conta); it != ultimo.end()) referencial = it->second;
            ds.FieldByName("CodigoConta").SetValue(referencial ? Variant(*referencial) : Variant());
            ds.Post();
            carregados_[conta] = referencial;
        }
    });
}

// When an account has several links to the chart, the grid shows the last one read.
std::map<std::int64_t, std::int64_t> TVornDPRelacPlanoReferBase::UltimosLinks() {
    auto links = fw::ExecutarSQL(
        GetSessao().GetConexao(),
        "SELECT R.CONTACTB, R.CODIGOCONTA FROM " + TabelaPlanoRefer() + " R WHERE R." + CampoChavePlano() +
            " = :pChave" + FiltroCfgPlanoRefer("R.") +
            " AND R.CODIGOPLANOREFER = :pPlanoRefer ORDER BY R.CODIGOPLANOREFER, R.CODIGOCONTA",
        {Variant(ValorChavePlano()), Variant(CodigoPlanoReferInteiro())});
    // Later rows overwrite earlier ones, and the order is by CODIGOCONTA: an account linked to 101
    // and 205 ends up with 205.
    std::map<std::int64_t, std::int64_t> ultimo;
    for (const auto& linha : links->Linhas())
        ultimo[linha[0].AsInt64()] = linha[1].AsInt64();
    return ultimo;
}

// After a save the grid keeps its rows: only the links are read again, and a row changes only where the
// link it shows is no longer the account's last one (another link of the account now comes after it).
void TVornDPRelacPlanoReferBase::RecarregarLinks() {
    const auto ultimo = UltimosLinks();
    PreencherPlano([&](fw::TnClientDataSet& ds) {
        auto& fConta = ds.FieldByName("ContaCtb");
        auto& fReferencial = ds.FieldByName("CodigoConta");
        for (ds.First(); !ds.Eof(); ds.Next()) {
            const auto conta = fConta.AsInt64();
            std::optional<std::int64_t> referencial;
            if (const auto it = ultimo.find(conta); it != ultimo.end()) referencial = it->second;
            // Example: an account linked to 101 and 205 shows 205. Changing it to 50 replaces 205
            // only, so the last link is now 101 and the row is rewritten from 50 to 101.
            if (ContaReferencialDaLinha(ds) != referencial) {
                ds.Edit();
                fReferencial.SetValue(referencial ? Variant(*referencial) : Variant());
                ds.Post();
            }
            // Needed for unchanged rows too. If a row loaded with 101 was saved as 205 and the
            // baseline stayed at 101, going back to 101 would look like no change and would not be
            // saved.
            carregados_[conta] = referencial;
        }
    });
}

// Rows written while loading are not the user's changes; the grid comes back at its first row either way.
void TVornDPRelacPlanoReferBase::PreencherPlano(const std::function<void(fw::TnClientDataSet&)>& preencher) {
    auto& ds = Plano();
    // Set before the first write: each Post made by preencher fires BeforePost, and ChecarLinha
    // leaves at once while this is true.
    carregandoDados_ = true;
    ds.DisableControls();
    // Shared by the normal and the failing path, since a flag left on would switch off the row
    // check and disabled controls would leave the grid frozen.
    const auto terminar = [&] {
        carregandoDados_ = false;
        ds.First();
        ds.EnableControls();
    };
    try {
        preencher(ds);
    } catch (...) {
        terminar();
        throw;
    }
    terminar();
    // Reached only when filling succeeded; after an exception the change mark stays as it was.
    SetTemAlteracao(false);
}

std::optional<std::int64_t>
TVornDPRelacPlanoReferBase::ContaReferencialDaLinha(const fw::TnClientDataSet& ds) const {
    const auto& campo = ds.FieldByName("CodigoConta");
    if (Vazio(campo)) return std::nullopt;
    return campo.AsInt64();
}

// Refuses a row by cancelling the edit and throwing, which stops the Post. A row without a
// referential account passes with no lookup, because removing a link is allowed.
void TVornDPRelacPlanoReferBase::ChecarLinha(fw::TnClientDataSet& ds) {
    if (carregandoDados_) return;
    if (const auto referencial = ContaReferencialDaLinha(ds)) {
        const auto tipo = GetSessao().SQL().PegarValoresCampo(
            "PLANOREFERCONTAS", "CODIGOCONTA, TIPOCONTA",
            "CODIGOPLANOREFER = :pPlano AND CODIGOCONTA = :pConta",
            {ds.FieldByName("CodigoPlanoRefer").Value(), Variant(*referencial)});
        if (tipo.empty()) {
            // Cancel comes before the throw so that the row returns to its former values instead
            // of staying in edit with the refused account.
            ds.Cancel();
            throw fw::EnField(
                "CodigoPlanoRefer",
                "Conta não cadastrada no plano referencial!\r\nPara cadastrar acesse o menu \"" +
                    [] {
                        const auto c = fw::GetMenuAction(fw::MontarMenu({fw::kModuloPadraoTela}),
                                                         "actTVornDMPlanoReferencial");
                        return c.empty() ? std::string("Cadastros\\Plano de Contas Referencial") : c;
                    }() +
                    "\"");
        }
        // Type 2 is analytic, and a referential account with no type counts as analytic. A chart
        // account of type 2 linked to type 1 is refused, to a null type accepted; chart accounts
        // of other types may link to either.
        const int tipoRefer = tipo[1].IsNull() ? 2 : tipo[1].AsInt();
        if (ds.FieldByName("TipoContaCtb").AsInteger() == 2 && tipoRefer != 2) {
            ds.Cancel();
            throw fw::EnField("CodigoPlanoRefer", "Informe uma conta do tipo analítica!");
        }
    }
    // Marks a change even if the posted value equals the old one; actGravarExecute sorts that out
    // by comparing with carregados_.
    SetTemAlteracao(true);
}

// Only the rows whose referential account changed are written, and only the link the grid showed for them.
void TVornDPRelacPlanoReferBase::actGravarExecute() {
    auto& ds = Plano();
    // Posting comes before the change test because the Post is what sets the mark. If ChecarLinha
    // refuses the row, the exception ends the save before anything is written.
    if (ds.EmEdicao()) ds.Post();
    if (!pTeveAlteracao()) return;
    auto& con = GetSessao().GetConexao();
    const Variant chave(ValorChavePlano());
    const Variant planoRefer(CodigoPlanoReferInteiro());
    const auto tabela = TabelaPlanoRefer();
    struct Troca {
        std::int64_t conta;
        std::optional<std::int64_t> antigo;
        std::optional<std::int64_t> novo;
    };
    std::vector<Troca> trocas;
    // The comparison walks a clone so that the user's current row does not move.
    auto clone = fw::TnClientDataSet::CloneCDS(ds);
    for (clone->First(); !clone->Eof(); clone->Next()) {
        const auto conta = clone->FieldByName("ContaCtb").AsInt64();
        const auto novo = ContaReferencialDaLinha(*clone);
        const auto it = carregados_.find(conta);
        const auto antigo = it == carregados_.end() ? std::nullopt : it->second;
        // Two missing values are equal, so an unlinked row left alone is skipped. From none to 205
        // gives only an insert, from 205 to none only a delete, and from 205 to 300 both.
        if (novo != antigo) trocas.push_back({conta, antigo, novo});
    }
    try {
        // One prepared statement each, in a transaction of its own or a savepoint of the caller's. A new
        // link the account already has (not the one shown) is kept as it is: no delete before the insert,
        // which on PostgreSQL would also keep the plan it got while the table was empty, a full scan.
        fw::Transacao transacao(con);
        auto apagar =
            con.Preparar("DELETE FROM " + tabela + " WHERE " + CampoChavePlano() +
                         " = :pChave AND CONTACTB = :pConta AND CODIGOPLANOREFER = :pPlanoRefer AND "
                         "CODIGOCONTA = :pCodigoConta");
        auto inserir = con.Preparar(
            fmt::format("INSERT INTO {0} ({1}, CONTACTB, CODIGOPLANOREFER, CODIGOCONTA) VALUES "
                        "(:pChave, :pConta, :pPlanoRefer, :pCodigoConta) ON CONFLICT ({1}, CONTACTB, "
                        "CODIGOPLANOREFER, CODIGOCONTA) DO NOTHING",
                        tabela, CampoChavePlano()));
        for (const auto& t : trocas) {
            if (t.antigo) {
                apagar->BindTodos({chave, Variant(t.conta), planoRefer, Variant(*t.antigo)});
                apagar->Executar();
            }
            if (t.novo) {
                inserir->BindTodos({chave, Variant(t.conta), planoRefer, Variant(*t.novo)});
                inserir->Executar();
            }
        }
        // Reached only after all deletes and inserts went through. On a failure the grid and
        // carregados_ keep their state, so the same differences are found again at the next save.
        transacao.Confirmar();
    } catch (const std::exception& e) {
        throw fw::ENError(std::string(kSalvarFalhou) + "\r\n" + e.what());
    }
    TnDMPowerParamTab::actGravarExecute();
    // The unlinked-only listing drops the rows just linked; otherwise the rows stay.
    if (exibeSemCfg_)
        Carregar();
    else
        RecarregarLinks();
}

void TVornDPRelacPlanoReferBase::actCancelarExecute() {
    auto& ds = Plano();
    // The open edit is dropped first; Carregar then rereads the database, which also discards rows
    // already posted to the grid but not saved.
    if (ds.EmEdicao()) ds.Cancel();
    TnDMPowerParamTab::actCancelarExecute();
    Carregar();
}

// Changes only rows listed in the grid, and nothing reaches the database until actGravarExecute.
// An empty referential account is copied too, which clears the siblings' links.
void TVornDPRelacPlanoReferBase::ReplicarParaContasIrmas() {
    auto& ds = Plano();
    if (ds.IsEmpty() || ds.FieldByName("TipoContaCtb").AsInteger() != 2) {
        fw::nShowMessage("Favor selecionar uma Conta Analítica!");
        return;
    }
    // The answer is the index of the button, so anything but 0 ("Sim") leaves without a change.
    if (fw::nMessageDlg("Deseja replicar a configuração desta conta para as contas irmãs?",
                        fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
                        NomeParaMensagens() + ".ReplicarContasIrmas") != 0)
        return;
    // Position, parent and value are taken before the loop, which moves the current row.
    const auto marca = ds.GetBookmark();
    const auto pai = fw::RetirarUltimoNivelClassificacao(ds.FieldByName("Classif").AsString());
    const auto valor = ds.FieldByName("CodigoConta").Value();
    ds.DisableControls();
    try {
        for (ds.First(); !ds.Eof(); ds.Next()) {
            // The starting row matches as well and simply gets its own value again.
            if (ds.FieldByName("TipoContaCtb").AsInteger() != 2 ||
                fw::RetirarUltimoNivelClassificacao(ds.FieldByName("Classif").AsString()) != pai)
                continue;
            ds.Edit();
            ds.FieldByName("CodigoConta").SetValue(valor);
            ds.Post();
        }
    } catch (...) {
        ds.GotoBookmark(marca);
        ds.EnableControls();
        throw;
    }
    // Puts the user back on the starting row, as the catch does before it rethrows.
    ds.GotoBookmark(marca);
    ds.EnableControls();
}

} // namespace vorn
