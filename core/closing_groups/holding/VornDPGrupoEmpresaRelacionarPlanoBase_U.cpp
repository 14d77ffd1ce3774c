/*
 * Shared behaviour of the screens that relate the accounts of a chart to those of a business
 * group's chart. ValidarDado fills FRecParams from the panel, and the load, the suggestion and the
 * save take the group chart from there. Grid edits pass ChecarLinhaEditada, which records the kind
 * of change in the row and marks the screen. The save collects the changed rows once, checks their
 * group accounts against the database and hands the same rows to the write operation.
 */
#include "core/closing_groups/holding/VornDPGrupoEmpresaRelacionarPlanoBase_U.h"

#include "core/closing_groups/holding/VornGrupoEmpPlanoGravarRelacionamento_U.h"
#include "core/closing_groups/holding/VornGrupoEmpresaRelacionarPlanoFactory_U.h"
#include "framework/accounting/PlanoConsolidado.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/db/Comando.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>

namespace vorn {
namespace {

// Gives padrao unless the whole trimmed text is an int: with padrao 3, "2" gives 2, while "" and
// "2a" give 3.
int InteiroRelacionarPlano(const std::string& texto, int padrao) {
    const auto t = fw::Trim(texto);
    int valor = 0;
    const auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), valor);
    return erro == std::errc{} && fim == t.data() + t.size() ? valor : padrao;
}

// What a relation check needs of a group account: whether the group chart has it and whether it is synthetic.
enum class TipoContaGrupoLida : std::uint8_t { Ausente, Sintetica, Outra };

// The group chart's accounts among those a check names. Up to a chunk of accounts goes as a bound IN list;
// more read the chart's accounts between the least and the greatest of them, which its index on account and
// kind serves without visiting the rows. A range read is kept by position in the range when that takes no
// more room than a few bytes per account named, else sorted for a search.
class TiposContasGrupoLidos {
public:
    TiposContasGrupoLidos(fw::Conexao& con, int plano, std::vector<std::int64_t> contas);

    TipoContaGrupoLida Tipo(std::int64_t conta) const {
        if (!porPosicao_.empty()) {
            // The cast to unsigned lets one comparison cover both ends of the range. With de_ =
            // 100, account 103 gives position 3, while account 99 gives -1, which wraps to a huge
            // number and so reads as Ausente.
            const auto i = static_cast<std::uint64_t>(conta - de_);
            return i < porPosicao_.size() ? porPosicao_[i] : TipoContaGrupoLida::Ausente;
        }
        // Ausente is the lowest enumerator, so this pair sorts no later than a stored pair of the
        // same account, and lower_bound lands on that account if it was read. The enumerator order
        // therefore matters.
        const auto it = std::lower_bound(ordenados_.begin(), ordenados_.end(),
                                         std::pair{conta, TipoContaGrupoLida::Ausente});
        return it == ordenados_.end() || it->first != conta ? TipoContaGrupoLida::Ausente : it->second;
    }

private:
    std::int64_t de_ = 0;
    std::vector<TipoContaGrupoLida> porPosicao_;
    std::vector<std::pair<std::int64_t, TipoContaGrupoLida>> ordenados_;
};

TiposContasGrupoLidos::TiposContasGrupoLidos(fw::Conexao& con, int plano, std::vector<std::int64_t> contas) {
    constexpr std::size_t kLote = 500;
    constexpr std::uint64_t kPosicoesPorConta = 8;
    // A null kind reads as analytic.
    std::string sql = "SELECT CODIGOCONTAGRUPOEMP, COALESCE(TIPOCONTA, 2) FROM PLANOGRUPOEMPRESACONTAS WHERE "
                      "CODIGOPLANOGRUPOEMP = :pPlano";
    std::vector<fw::Variant> valores{fw::Variant(plano)};
    // The caller must pass at least one account, since an empty IN () is not valid SQL. The size
    // is tested with duplicates still counted; only this branch removes them.
    if (contas.size() <= kLote) {
        std::sort(contas.begin(), contas.end());
        contas.erase(std::unique(contas.begin(), contas.end()), contas.end());
        sql += " AND CODIGOCONTAGRUPOEMP IN (";
        for (std::size_t i = 0; i < contas.size(); ++i) {
            // Three accounts give "IN (:c0, :c1, :c2)". The values are added in the same order,
            // after the chart's, because BindTodos gets them as one list.
            sql += (i == 0 ? ":c" : ", :c") + std::to_string(i);
            valores.emplace_back(contas[i]);
        }
        sql += ")";
    } else {
        const auto [menor, maior] = std::minmax_element(contas.begin(), contas.end());
        sql += " AND CODIGOCONTAGRUPOEMP BETWEEN :pDe AND :pAte";
        valores.emplace_back(*menor);
        valores.emplace_back(*maior);
        // Both ends count, hence the + 1. With 600 accounts the limit is 8 * 600 = 4800 positions:
        // accounts from 1000 to 5000 need 4001 and are kept by position, while 1000 to 9000 need
        // 8001 and go to the sorted list.
        const auto posicoes = static_cast<std::uint64_t>(*maior - *menor) + 1;
        if (posicoes <= kPosicoesPorConta * contas.size()) {
            de_ = *menor;
            // Filled with Ausente, so an account that the query does not return already has its
            // answer.
            porPosicao_.assign(posicoes, TipoContaGrupoLida::Ausente);
        }
    }
    auto cmd = con.Preparar(sql);
    cmd->BindTodos(valores);
    cmd->Abrir();
    if (porPosicao_.empty()) ordenados_.reserve(contas.size());
    while (cmd->Proximo()) {
        const auto conta = cmd->GetInt64(0);
        // Only kind 1 is synthetic; a null kind was turned into 2 by the query and so counts as
        // Outra.
        const auto tipo = cmd->GetInt64(1) == 1 ? TipoContaGrupoLida::Sintetica : TipoContaGrupoLida::Outra;
        if (porPosicao_.empty())
            ordenados_.emplace_back(conta, tipo);
        else
            porPosicao_[static_cast<std::size_t>(conta - de_)] = tipo;
    }
    // An index read comes sorted: checked first, in one pass.
    if (!std::is_sorted(ordenados_.begin(), ordenados_.end()))
        std::sort(ordenados_.begin(), ordenados_.end());
}

std::vector<fw::CampoResultado> CamposRelacionarPlano() {
    using fw::TipoCampo;
    return {{.nome = "ContaCtb", .tipo = TipoCampo::Largeint, .caption = "Conta"},
            {.nome = "TipoConta", .tipo = TipoCampo::Smallint, .caption = "S/A"},
            {.nome = "ClassifDescr", .tipo = TipoCampo::String, .tamanho = 80, .caption = "Descrição"},
            {.nome = "GrupoEmpCodigoPlano",
             .caption = "Plano Grupo de Empresas",
             .dicionario = "CODIGOPLANOGRUPOEMP"},
            // Looked up in the group chart of its row.
            {.nome = "GrupoEmpCodigoConta",
             .caption = "Conta Grupo de Empresas",
             .dicionario = "CODIGOCONTAGRUPOEMP",
             .camposLigacao = "GrupoEmpCodigoPlano;GrupoEmpCodigoConta"},
            {.nome = "Descricao", .tipo = TipoCampo::String, .tamanho = 50, .caption = "Descrição da Conta"},
            {.nome = "Classif", .tipo = TipoCampo::String, .tamanho = 30, .caption = "Classificação"},
            {.nome = "PodeAlterar", .tipo = TipoCampo::Smallint, .caption = "Pode Alterar"},
            {.nome = "CampoChave", .tipo = TipoCampo::Smallint, .caption = "Chave"},
            {.nome = "ControlaStyle", .tipo = TipoCampo::Smallint, .caption = "Estilo"},
            {.nome = "GrupoEmpCodigoContaOriginal", .tipo = TipoCampo::Largeint, .caption = "Conta Gravada"},
            {.nome = "TipoAlteracao", .tipo = TipoCampo::Smallint, .caption = "Alteração"},
            // What the browser paints: TipoAlteracao's delete kind would read as a row to delete there.
            {.nome = "SituacaoLinha", .tipo = TipoCampo::Smallint, .caption = "Situação"}};
}

} // namespace

// Builds the declaration that the relation screens share. The caller's alias, caption and kind for
// the account item are overwritten, because ValidarDado reads it as "pContaCtb". The caption is
// copied for the screen before it is moved into the menu entry; braced initializers run left to
// right, so swapping those two members would leave the screen without its caption.
fw::DeclaracaoProcesso DeclaracaoGrupoEmpresaRelacionarPlano(std::string caption, fw::ItemParam primeiro,
                                                             fw::ItemParam conta, int ordem,
                                                             std::string resultado) {
    primeiro.requerido = true;
    conta.alias = "pContaCtb";
    conta.caption = "Conta Contábil";
    conta.tipo = fw::TipoItemParam::Inclusao;
    return {
        .caption = caption,
        .itens = {std::move(primeiro),
                  {.alias = "pCodigoPlanoGrupoEmp", .dicionario = "CODIGOPLANOGRUPOEMP", .requerido = true},
                  {.alias = "pListar",
                   .caption = "Listar",
                   .tipo = fw::TipoItemParam::Combo,
                   .padrao = "3",
                   .requerido = true,
                   .listaValores =
                       "Contas com relacionamento=1;Contas sem relacionamento=2;Todas as contas=3"},
                  std::move(conta)},
        .resultados = {{.nome = std::move(resultado),
                        .campos = CamposRelacionarPlano(),
                        .totaisGrade = false,
                        .edicao = fw::EdicaoResultado{.acaoSalvar = "actGravar",
                                                      .campoEstilo = "SituacaoLinha",
                                                      .perguntaFechar = fw::kPerguntaAlteracoesPendentes}}},
        .menus = {{.categoria = "00 Áreas de Trabalho\\02 Grupo de Empresas - Holding\\01 Cadastros",
                   .caption = std::move(caption),
                   .ordem = ordem,
                   .classeAreaTrabalho = "TVornDPAreaTrabalhoMoedaFuncional",
                   .classeWizard = "TVornDPWizardGrupoEmpHolding"}}};
}

TVornDPGrupoEmpresaRelacionarPlanoBase::TVornDPGrupoEmpresaRelacionarPlanoBase(
    fw::Sessao& s, const fw::DeclaracaoProcesso& declaracao)
    : TnDMPowerParamTab(s, declaracao) {
    CriarTab("tabRelacionar", "Relacionar");
    SetActionGravar(true);
    SetActionCancelar(true);
    struct Acao {
        const char* nome;
        const char* caption;
        const char* atalho;
        void (TVornDPGrupoEmpresaRelacionarPlanoBase::*executar)();
    };
    for (const auto& a :
         {Acao{"nActSugerirRelacionamento", "Sugerir Relacionamento", "Ctrl+Alt+S",
               &TVornDPGrupoEmpresaRelacionarPlanoBase::nActSugerirRelacionamentoExecute},
          Acao{"nActAuditarRelacionamento", "Verificar Contas Sem Relacionamento", "Ctrl+Alt+V",
               &TVornDPGrupoEmpresaRelacionarPlanoBase::nActAuditarRelacionamentoExecute},
          Acao{"nActReplicarParaContasIrmas", "Replicar configuração para contas irmãs", "Ctrl+Alt+R",
               &TVornDPGrupoEmpresaRelacionarPlanoBase::nActReplicarParaContasIrmasExecute}}) {
        // The method pointer is captured by value because the list that holds it is a temporary
        // that ends with the loop, while the action runs later.
        auto& acao = AddAction(a.nome, a.caption,
                               [this, executar = a.executar](fw::TnAction&) { (this->*executar)(); });
        acao.SetHint(std::string(a.nome) == "nActReplicarParaContasIrmas"
                         ? "Replicar a configuração da conta para as contas irmãs"
                         : a.caption);
        acao.SetAtalho(a.atalho);
        acao.SetControlaDireito(false);
        PublicarAcaoResultado(a.nome);
    }
    auto& plano = CdsPlano();
    // Only the group account is edited; the rest describes the account.
    for (auto& campo : plano.Fields()) {
        const auto& nome = campo.Nome();
        campo.SetReadOnly(nome != "GrupoEmpCodigoConta");
        campo.SetVisible(nome == "ContaCtb" || nome == "TipoConta" || nome == "ClassifDescr" ||
                         nome == "GrupoEmpCodigoConta");
    }
    plano.SetEvento(fw::Evento::BeforePost, [this](fw::TnClientDataSet& ds) { ChecarLinhaEditada(ds); });
    // Rows are the chart's accounts: none is added or removed here.
    plano.SetEvento(fw::Evento::BeforeDelete, [](fw::TnClientDataSet&) { fw::Abort(); });
}

// The dataset's name differs per screen, so it is taken from the declaration. The relation grid
// must stay the first result there.
fw::TnClientDataSet& TVornDPGrupoEmpresaRelacionarPlanoBase::CdsPlano() const {
    return Resultado(Declaracao().resultados.front().nome);
}

void TVornDPGrupoEmpresaRelacionarPlanoBase::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    FRecParams.Limpar();
    FRecParams.CodigoPlanoGrupoEmp = InteiroRelacionarPlano(Param("pCodigoPlanoGrupoEmp").GetAsString(), 0);
    // Unreadable text gives 3, and a number outside 1 to 3 gives Todas, so the cast below sees
    // only the three listed values.
    const int listar = InteiroRelacionarPlano(Param("pListar").GetAsString(), 3);
    FRecParams.OpcaoListar =
        listar >= 1 && listar <= 3 ? static_cast<TOpcaoListar>(listar) : TOpcaoListar::Todas;
    FRecParams.ContaContabil = fw::Trim(Param("pContaCtb").GetAsString());
    if (FRecParams.CodigoPlanoGrupoEmp == 0)
        throw fw::EnParam("pCodigoPlanoGrupoEmp", "Valor inválido para Plano Grupo de Empresas");
    try {
        // Called only for its exceptions: the result is dropped and ContaContabil keeps the
        // trimmed text. The error is thrown again as EnParam so that it names the panel item.
        fw::ParseIntervalo(FRecParams.ContaContabil);
    } catch (const std::exception& e) {
        throw fw::EnParam("pContaCtb", e.what());
    }
    // Comes last, when the chart, the list option and the account filter are already in
    // FRecParams.
    ValidarChavePlano(FRecParams);
}

void TVornDPGrupoEmpresaRelacionarPlanoBase::ExecutarProcesso() {
    TnDMPowerParamTab::ExecutarProcesso();
    Carregar();
}

void TVornDPGrupoEmpresaRelacionarPlanoBase::Carregar() {
    // Works from FRecParams as the last ValidarDado left it and does not read the panel, so the
    // reload after a save or a cancel does not pick up panel values typed since.
    TnGrupoEmpresaRelacionarPlanoFactory fabrica(GetSessao().GetConexao(), GetMsgTreeLista());
    EscolherPlano(fabrica).CarregarRelacionamento(FRecParams.CodigoPlanoGrupoEmp)->Executar(CdsPlano());
    SetTemAlteracao(false);
}

// A pending change marks the screen; an account whose relation is the standard chart's is not changed.
void TVornDPGrupoEmpresaRelacionarPlanoBase::ChecarLinhaEditada(fw::TnClientDataSet& ds) {
    // Rows appended to the grid are in insert state and pass without being marked as changes.
    if (ds.State() != fw::EstadoDataSet::Edit) return;
    const auto tipo = TipoAlteracaoDaLinha(ds);
    // A row that cannot be edited is refused only if its account really changed, so posting it
    // untouched goes through. Cancel comes first so that the refused account does not stay in the
    // row.
    if (fw::RelacaoPlanoGrupoNaoEditavel(ds) && tipo != TTipoAlteracaoRelacao::Nenhuma) {
        ds.Cancel();
        throw fw::EnField("GrupoEmpCodigoConta", kMsgRelacionarContaNaoEditavel);
    }
    // Written inside BeforePost, so the kind of change and the painted state are stored by the
    // same post as the edited account.
    fw::GravarAutomatico(ds.FieldByName("TipoAlteracao"), fw::Variant(static_cast<int>(tipo)));
    fw::GravarAutomatico(ds.FieldByName("SituacaoLinha"),
                         fw::Variant(SituacaoRelacao(tipo, ds.FieldByName("ControlaStyle").AsInteger())));
    // The mark is only set here, not cleared: putting a row back to its stored account gives
    // Nenhuma, but the screen stays marked because other rows may have changed.
    if (tipo != TTipoAlteracaoRelacao::Nenhuma) SetTemAlteracao(true);
}

void TVornDPGrupoEmpresaRelacionarPlanoBase::nActSugerirRelacionamentoExecute() {
    TnGrupoEmpresaRelacionarPlanoFactory fabrica(GetSessao().GetConexao(), GetMsgTreeLista());
    // Acts on the grid's rows and does not call the save; storing the result is left to
    // SalvarRelacionamento.
    fabrica.SugerirRelacionamento(FRecParams.CodigoPlanoGrupoEmp)->Executar(CdsPlano());
}

void TVornDPGrupoEmpresaRelacionarPlanoBase::nActAuditarRelacionamentoExecute() {
    TnGrupoEmpresaRelacionarPlanoFactory fabrica(GetSessao().GetConexao(), GetMsgTreeLista());
    fabrica.AuditarRelacionamento()->Executar(CdsPlano());
}

void TVornDPGrupoEmpresaRelacionarPlanoBase::nActReplicarParaContasIrmasExecute() {
    TnGrupoEmpresaRelacionarPlanoFactory fabrica(GetSessao().GetConexao(), GetMsgTreeLista(),
                                                 NomeParaMensagens() + ".ReplicarContasIrmas");
    fabrica.ReplicarRelacParaIrmas()->Executar(CdsPlano());
}

// Read from the database at save time: a related group account must be in the group chart, and an
// analytic account takes an analytic one. Only the group accounts of the changed rows are read.
void TVornDPGrupoEmpresaRelacionarPlanoBase::ValidarGrupEmpTipoConta(
    const std::vector<LinhaRelacaoAlterada>& alteradas) {
    std::vector<std::int64_t> contas;
    contas.reserve(alteradas.size());
    for (const auto& linha : alteradas)
        if (linha.contaGrupo != 0) contas.push_back(linha.contaGrupo);
    // Account 0 means no relation and is left out above. With none to look up, as when relations
    // are only removed, no query runs, which also keeps the lookup from getting an empty list.
    if (contas.empty()) return;
    const TiposContasGrupoLidos tipos(GetSessao().GetConexao(), FRecParams.CodigoPlanoGrupoEmp,
                                      std::move(contas));
    // An absent group account is refused for both kinds of row, a synthetic one only for an
    // analytic row. A synthetic account may thus take a synthetic group account, and account 0
    // passes.
    const auto recusada = [&](std::int64_t conta, bool analitica) {
        if (conta == 0) return false;
        const auto tipo = tipos.Tipo(conta);
        return tipo == TipoContaGrupoLida::Ausente || (analitica && tipo == TipoContaGrupoLida::Sintetica);
    };
    // The usual case ends here on the rows already collected; the grid is cloned only when there
    // is a refusal to report.
    if (std::none_of(alteradas.begin(), alteradas.end(),
                     [&](const auto& a) { return recusada(a.contaGrupo, a.analitica); }))
        return;
    // The first refused row in the grid's order is named and becomes the current one.
    auto& ds = CdsPlano();
    auto clone = fw::TnClientDataSet::CloneCDS(ds);
    const auto& contaGrupo = clone->FieldByName("GrupoEmpCodigoConta");
    const auto& original = clone->FieldByName("GrupoEmpCodigoContaOriginal");
    const auto& tipoConta = clone->FieldByName("TipoConta");
    const auto valor = [](const fw::TnField& f) {
        const auto v = f.Value();
        return v.IsNull() ? std::int64_t{0} : v.AsInt64();
    };
    for (clone->First(); !clone->Eof(); clone->Next()) {
        const auto conta = valor(contaGrupo);
        // Applies the same change test as the collected rows, so an unchanged row is not blamed
        // even if its stored group account would now be refused. Kind 2 is the analytic one.
        if (TipoAlteracaoRelacao(conta, valor(original)) == TTipoAlteracaoRelacao::Nenhuma ||
            !recusada(conta, tipoConta.AsInteger() == 2))
            continue;
        const auto contaCtb = clone->FieldByName("ContaCtb").AsString();
        // The search moves only the clone, so the grid's own cursor has to be placed on the
        // refused row before the throw.
        ds.GotoBookmark(clone->GetBookmark());
        if (tipos.Tipo(conta) == TipoContaGrupoLida::Ausente)
            throw fw::EnField("GrupoEmpCodigoConta",
                              "Conta não cadastrada no plano do grupo de empresas! Conta " + contaCtb);
        throw fw::EnField("GrupoEmpCodigoConta", "Informe uma conta do tipo analítica! Conta " + contaCtb);
    }
}

// Returns true when the rows were written or there was nothing to write, and false when the write
// operation reports that it did not save. A group account refused by the check leaves as an
// exception instead.
bool TVornDPGrupoEmpresaRelacionarPlanoBase::SalvarRelacionamento() {
    // One pass over the grid gives the rows the check reads and the save writes.
    const auto linhas = LinhasRelacaoAlteradas(CdsPlano());
    ValidarGrupEmpTipoConta(linhas);
    // Rows can differ from their stored account without an edit having marked the screen, so the
    // collected rows also count as a pending change.
    if (!linhas.empty()) SetTemAlteracao(true);
    if (!pTeveAlteracao()) return true;
    TnGrupoEmpresaRelacionarPlanoFactory fabrica(GetSessao().GetConexao(), GetMsgTreeLista());
    auto operacao = EscolherPlano(fabrica).GravarRelacionamento(FRecParams.CodigoPlanoGrupoEmp);
    // The cast is unchecked: GravarRelacionamento must return this type on whichever factory
    // object EscolherPlano picks. It is needed for the Executar that takes the collected rows and
    // for Gravou.
    auto& gravar = static_cast<TnGrupoEmpPlanoGravarRelacionamento&>(*operacao);
    gravar.Executar(CdsPlano(), linhas);
    // Leaves the change mark set, so the edits still count as pending and can be saved again.
    if (!gravar.Gravou()) return false;
    SetTemAlteracao(false);
    // A browser shows what the database now holds.
    if (GetSessao().Modo() != fw::ModoExecucao::Desktop) Carregar();
    return true;
}

void TVornDPGrupoEmpresaRelacionarPlanoBase::actGravarExecute() {
    // A false result is turned into an exception here, so the base action runs only after a
    // success. The text is the last entry at the top of the message tree, or the general message
    // when the tree is empty.
    if (!SalvarRelacionamento()) {
        const auto& mensagens = GetMsgTreeLista();
        const auto& filhos = mensagens.Filhos();
        throw fw::ENError(filhos.empty() ? std::string(kMsgRelacionamentoNaoSalvo)
                                         : mensagens.GetNo(filhos.back()).texto);
    }
    TnDMPowerParamTab::actGravarExecute();
}

// Back to what is stored.
void TVornDPGrupoEmpresaRelacionarPlanoBase::actCancelarExecute() {
    auto& ds = CdsPlano();
    // An open edit is dropped before the base action and the reload, so it is not left pending
    // when the rows are replaced.
    if (ds.EmEdicao()) ds.Cancel();
    TnDMPowerParamTab::actCancelarExecute();
    // A chart of 0 means that no valid query has filled FRecParams yet, so there is nothing to
    // load again.
    if (FRecParams.CodigoPlanoGrupoEmp != 0) Carregar();
}

} // namespace vorn
