/*
 * Moves chosen account groups of a chart under one new group per side, leaving the reads and
 * writes of the chart to the subclasses' virtual methods. ExecutarProcesso asks for confirmation,
 * inserts the new accounts, then for each enabled side loads a list, passes it through MoverContas
 * and ReclassificarGrupoPermanente and deletes the listed accounts. Both passes change
 * classifications in memory and rely on GravarContas to store them. The sides share falhou_: once
 * a side sets it, the remaining moves and deletions are skipped and the outer transaction is
 * undone.
 */
#include "core/chart_conversion/VornDPCorrigirClassifContabil_U.h"

#include "framework/accounting/Classificacao.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Registro.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

namespace vorn {

const char* const kAvisoCorrigirClassifContabil =
    "ATENÇÃO! \r\nEsta rotina tem o objetivo de auxiliar o usuário no procedimento de acertos nas "
    "classificações do plano de contas, de acordo com as orientações da Lei 11.638/2007.\r\n Lembramos porém "
    "que é de RESPONSABILIDADE DO USUÁRIO a conferência e o acerto definitivo em relação a estas "
    "classificações.\r\n O plano de contas é uma tabela na qual a manutenção e implementação é de "
    "responsabilidade do usuário.";

namespace {

// A ";"-separated list of codes, blanks dropped.
std::vector<std::string> ListaCodigosCCC(const std::string& texto) {
    // Order and repeated codes are kept as typed; only blank pieces go, so "10; ;20;" gives "10"
    // and "20".
    std::vector<std::string> r;
    for (const auto& s : fw::StrToStrArray(texto, ";"))
        if (!fw::Trim(s).empty()) r.push_back(fw::Trim(s));
    return r;
}

fw::ItemParam CodigoGrupoCCC(const char* alias, const char* caption) {
    return {.alias = alias, .caption = caption, .tipo = fw::TipoItemParam::Inteiro, .requerido = true};
}

fw::ItemParam ClassifGrupoCCC(const char* alias, const char* caption) {
    return {.alias = alias, .caption = caption, .requerido = true};
}

} // namespace

// The aliases must stay equal to the ones LerListasPainel reads. That includes
// pCoigoContGrupoAtivoPerm, which is not set here and has to come with the caller's `permanente`
// item.
std::vector<fw::ItemParam> ItensCorrigirClassifContabil(ItemContasCCC contas, fw::ItemParam permanente) {
    return {CodigoGrupoCCC("pCodigoContabilAtivoNReali", "Código contábil para Ativo Não Circulante"),
            ClassifGrupoCCC("pClassifGrupoAtivoNReali", "Classificação para grupo Ativo Não Circulante"),
            contas("pGruposAtivo", "Grupos a alterar"),
            CodigoGrupoCCC("pCodigoContabilPassivoNReali", "Código contábil para Passivo Não Circulante"),
            ClassifGrupoCCC("pClassifGrupoPassivoNReali", "Classificação para grupo Passivo Não Circulante"),
            contas("pGruposPassivo", "Grupos a alterar"),
            std::move(permanente),
            contas("pContasAtivoExcluir", "Contas de Ativo a Excluir"),
            contas("pContasPassivoExcluir", "Contas de Passivo a Excluir")};
}

// Looks up one account at a time under the ContaPadrao key, so ContaPadrao must be set first. The
// table and column names go into the SQL text unbound; only the key and the account are bound.
void TVornDPCorrigirClassifContabil::CarregarClassifGrupos(const char* tabela, const char* colunaChave) {
    FClassifContas.clear();
    std::vector<std::string> grupos = GruposMudarAtivo;
    grupos.insert(grupos.end(), GruposMudarPassivo.begin(), GruposMudarPassivo.end());
    const fw::TnDMSQLDataSet sql(GetSessao().GetConexao());
    const auto condicao = fmt::format("{} = :pChave AND CONTACTB = :pConta", colunaChave);
    for (const auto& g : grupos) {
        const auto v = sql.PegarValorCampo(tabela, "CLASSIFCONTA", condicao,
                                           {fw::Variant(ContaPadrao), fw::Variant(fw::InteiroOuZero(g))});
        // A group not found in the chart gets no entry, so a reader of FClassifContas must expect
        // missing keys. The loaded flag is set even when nothing was found.
        if (!v.IsNull()) FClassifContas[fw::InteiroOuZero(g)] = v.AsString();
    }
    classifCarregadas_ = true;
}

void TVornDPCorrigirClassifContabil::LerListasPainel() {
    ClassifGrupoAtivo = fw::Trim(Param("pClassifGrupoAtivoNReali").GetAsString());
    ClassifGrupoPassivo = fw::Trim(Param("pClassifGrupoPassivoNReali").GetAsString());
    GruposMudarAtivo = ListaCodigosCCC(Param("pGruposAtivo").GetAsString());
    GruposMudarPassivo = ListaCodigosCCC(Param("pGruposPassivo").GetAsString());
    ContasAtivoExcluir = ListaCodigosCCC(Param("pContasAtivoExcluir").GetAsString());
    ContasPassivoExcluir = ListaCodigosCCC(Param("pContasPassivoExcluir").GetAsString());
    // Kept as text and later compared with the account number written in plain decimal, so "012"
    // would not match account 12.
    CoigoContGrupoAtivoPerm = fw::Trim(Param("pCoigoContGrupoAtivoPerm").GetAsString());
}

bool NaSubArvoreCCC(const std::string& classif, const std::string& raiz) {
    // The size test comes first so that the character after the prefix exists. For root "1.1",
    // "1.1.05" has '.' at index 3 and belongs; "1.10" has '0' there and does not.
    return classif == raiz || (classif.size() > raiz.size() && classif.compare(0, raiz.size(), raiz) == 0 &&
                               classif[raiz.size()] == '.');
}

std::string CondicaoSubArvoreCCC(const std::string& coluna, const std::string& raiz,
                                 std::vector<fw::Variant>& valores) {
    // Numbering the parameters from the current size keeps names unique when several conditions
    // share one vector: with one value already bound, this yields :pArvore1 and :pArvore2. The
    // caller must bind `valores` in the same order.
    const auto n = valores.size();
    valores.emplace_back(raiz);
    valores.emplace_back(raiz + ".%");
    return fmt::format("({0} = :pArvore{1} OR {0} LIKE :pArvore{2})", coluna, n, n + 1);
}

TVornDPCorrigirClassifContabil::TVornDPCorrigirClassifContabil(fw::Sessao& s,
                                                               const fw::DeclaracaoProcesso& declaracao)
    : TnDMPowerParam(s, declaracao) {}

std::string TVornDPCorrigirClassifContabil::RemoverNivel(const std::string& classif, std::size_t nivel) {
    const auto partes = fw::StrToStrArray(classif, ".");
    std::string r;
    for (std::size_t i = 0; i < partes.size(); ++i)
        if (i + 1 != nivel) r += (r.empty() ? "" : ".") + partes[i];
    return r;
}

std::string TVornDPCorrigirClassifContabil::TrocarNivel(const std::string& classif, std::size_t nivel,
                                                        const std::string& valor) {
    auto partes = fw::StrToStrArray(classif, ".");
    // A level outside the classification leaves it as it was, so a two-level one passes through a
    // level-3 change untouched.
    if (nivel >= 1 && nivel <= partes.size()) partes[nivel - 1] = valor;
    std::string r;
    for (std::size_t i = 0; i < partes.size(); ++i)
        r += (i ? "." : "") + partes[i];
    return r;
}

// Depends on FMascaras, so CarregarMascaras has to run before the first call.
std::string TVornDPCorrigirClassifContabil::Formatar(const std::string& classif) const {
    return fw::FormatarClassificacaoDigitada(fw::MascaraDoGrupo(FMascaras, classif), classif);
}

std::string TVornDPCorrigirClassifContabil::TextoNovaConta(std::int64_t conta, const std::string& classif) {
    return "Nova Conta Inserida: " + std::to_string(conta) + " - '" + classif + "' - 'NÃO CIRCULANTE'";
}

int TVornDPCorrigirClassifContabil::NoExcluidas() {
    if (noExcluidas_ < 0) noExcluidas_ = MsgTree(1, "Contas Excluídas");
    return noExcluidas_;
}

void TVornDPCorrigirClassifContabil::AntesConfigurar() {
    TnDMPowerParam::AntesConfigurar();
}

void TVornDPCorrigirClassifContabil::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    // The filter is handed over as a callback, not as text, so the subclass's DoDepoisCriarFiltro
    // decides the condition. A panel without one of these items is accepted.
    for (const char* alias : {"pGruposAtivo", "pGruposPassivo"})
        if (TemParam(alias)) Param(alias).SetFiltroExtra([this] { return DoDepoisCriarFiltro(); });
    // Both sides start enabled; an override that turns one off must do so after calling this
    // method, or its choice is overwritten here.
    AlteraAtivo = true;
    AlteraPassivo = true;
}

void TVornDPCorrigirClassifContabil::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    // The answer is the button's index: 0 is "Sim", and any other result cancels before anything
    // is written.
    if (fw::nMessageDlg("Tem certeza que deseja executar o processo?", fw::TipoDialogo::Confirmacao,
                        {"Sim", "Não"}, "CorrigirClassifContabilConfirma") != 0) {
        MsgTree(0, "Cancelado pelo usuário!");
        return;
    }
    // Forgets the previous run's node and failure, since the instance can be run again.
    noExcluidas_ = -1;
    falhou_ = false;
    // Clears the cached group classifications on every way out from here, exceptions included, so
    // that a later run does not use classifications from before the move.
    struct Limpar {
        TVornDPCorrigirClassifContabil& p;
        ~Limpar() {
            p.FClassifContas.clear();
            p.classifCarregadas_ = false;
        }
    } limpar{*this};
    // One chart, one run: a side that cannot move leaves the whole chart as it was, new accounts included,
    // so that no new group is given the classification the old one still holds.
    fw::Transacao execucao(GetSessao().GetConexao());
    {
        // The new accounts enter under provisional classifications, because their final ones may
        // still be held by groups about to move. AtualizarContasCTB therefore runs only after both
        // sides are done, although the messages below already show the final values.
        fw::Transacao tr(GetSessao().GetConexao());
        if (AlteraAtivo) InserirContaCtb(ContaCtbAtivo, "1.9998", 1);
        if (AlteraPassivo) InserirContaCtb(ContaCtbPassivo, "1.9999", -1);
        tr.Confirmar();
    }
    if (AlteraAtivo) MsgTree(5, TextoNovaConta(ContaCtbAtivo, ClassifGrupoAtivo));
    if (AlteraPassivo) MsgTree(5, TextoNovaConta(ContaCtbPassivo, ClassifGrupoPassivo));
    const auto lado = [&](const char* titulo, const std::vector<std::string>& grupos,
                          const std::string& classif, const std::vector<std::string>& excluir) {
        const int no = MsgTree(1, titulo);
        auto lista = PegarContas(ContaPadrao, grupos);
        // An empty list skips the move but not the deletions; a failed move skips the deletions
        // too.
        if (!lista.empty()) ReclassificarContas(classif, lista, no);
        if (!falhou_) ExcluirContas(excluir);
    };
    if (AlteraAtivo) lado("Contas Ativo", GruposMudarAtivo, ClassifGrupoAtivo, ContasAtivoExcluir);
    if (AlteraPassivo && !falhou_)
        lado("Contas Passivo", GruposMudarPassivo, ClassifGrupoPassivo, ContasPassivoExcluir);
    if (falhou_) {
        execucao.Desfazer();
        MsgTree(0, "Processo não concluído: nenhuma alteração foi gravada no plano de contas.");
        return;
    }
    AtualizarContasCTB();
    execucao.Confirmar();
    MsgTree(5, "Concluído");
}

void TVornDPCorrigirClassifContabil::ReclassificarContas(const std::string& classifGrupo,
                                                         ListaContasCCC& lista, int no) {
    try {
        // The order matters: MoverContas edits `lista` in place and returns copies of the old
        // permanent group's descendants, the first write stores them at their deeper
        // classification, and the second pass then overwrites those rows. An exception leaves the
        // scope before Confirmar, and falhou_ makes ExecutarProcesso undo the whole run.
        fw::Transacao tr(GetSessao().GetConexao());
        auto movidas = MoverContas(classifGrupo, lista, no, ContaPadrao);
        GravarContas(lista);
        ReclassificarGrupoPermanente(movidas);
        tr.Confirmar();
    } catch (const std::exception& e) {
        falhou_ = true;
        MsgTree(0, std::string("Alterações canceladas: ") + e.what());
    }
}

ListaContasCCC TVornDPCorrigirClassifContabil::MoverContas(const std::string& classifGrupo,
                                                           ListaContasCCC& lista, int no,
                                                           std::int64_t chavePermanente) {
    std::sort(lista.begin(), lista.end(), [](const auto& a, const auto& b) { return a.conta < b.conta; });
    // The old permanent group's descendants, when the list holds it.
    std::string permanente;
    bool temPermanente = false;
    const auto codigoPermanente = fw::Trim(CoigoContGrupoAtivoPerm);
    // The old classification is copied now, because the loop below overwrites the group's own
    // entry and its descendants must still be compared with the old value.
    for (const auto& c : lista)
        if (!codigoPermanente.empty() && std::to_string(c.conta) == codigoPermanente &&
            c.chave == chavePermanente) {
            permanente = c.classif;
            temPermanente = true;
        }
    CarregarMascaras();
    ListaContasCCC movidas;
    std::set<std::int64_t> daLista;
    for (const auto& c : lista)
        daLista.insert(c.conta);
    // Taken before anything moves. A classification held by an account of the list is not a
    // conflict, as that account is leaving it; one held by an account outside the list is.
    const auto usadas = ClassificacoesDoPlano();
    // An earlier pass that threw may have left texts here.
    mensagensPermanente_.clear();
    for (auto& c : lista) {
        const auto niveis = fw::StrToStrArray(c.classif, ".");
        auto texto = fw::PreencherDireita(fmt::format("Conta {}  Classificação antiga: {}",
                                                      fw::PreencherEsquerda(std::to_string(c.conta), 6, '0'),
                                                      c.classif),
                                          60);
        auto nova = classifGrupo;
        for (std::size_t i = 1; i < niveis.size(); ++i)
            nova += "." + niveis[i];
        const bool descendente = temPermanente && std::to_string(c.conta) != codigoPermanente &&
                                 NaSubArvoreCCC(c.classif, permanente);
        // A descendant of the old permanent group only passes through this deeper classification: the
        // second pass lifts it a level again, and that one is checked against the mask and the chart.
        if (descendente) {
            c.classif = nova;
            movidas.push_back(c);
            mensagensPermanente_[c.conta] = {std::move(texto), no};
            continue;
        }
        // Formatted before the lookup, so that the text checked against the chart is the text that
        // will be stored.
        nova = Formatar(nova);
        if (const auto u = usadas.find(nova); u != usadas.end() && !daLista.count(u->second))
            throw fw::ENError(fmt::format("A classificação {} da conta {} já é usada pela conta {}.", nova,
                                          c.conta, u->second));
        c.classif = nova;
        MsgTree(5, texto + " Nova Classificação: " + nova, no);
    }
    return movidas;
}

void TVornDPCorrigirClassifContabil::ReclassificarGrupoPermanente(ListaContasCCC& movidas) {
    if (movidas.empty()) return;
    std::sort(movidas.begin(), movidas.end(), [](const auto& a, const auto& b) { return a.conta < b.conta; });
    for (auto& c : movidas)
        c.classif = Formatar(RemoverNivel(c.classif, 3));
    std::set<std::int64_t> feitas;
    // Each pending account, in account order, acts as the root of a subtree that shares one new
    // number. A group keeps its descendants together only if its account number is lower than
    // theirs.
    for (std::size_t i = 0; i < movidas.size(); ++i) {
        const auto raiz = movidas[i].classif;
        if (fw::StrToStrArray(raiz, ".").size() == 2 || feitas.count(movidas[i].conta)) continue;
        // Called once per root, before any of these classifications is written, so successive
        // numbers must differ by themselves; equal ones would merge two subtrees.
        PegarNovoNivel(raiz, std::to_string(movidas[i].chave));
        for (auto& c : movidas) {
            // Finished accounts are left out because a new number may equal another root's old
            // one: if "1.2.2" became "1.2.4", the later root "1.2.4" must not take it in again.
            if (feitas.count(c.conta) || !NaSubArvoreCCC(c.classif, raiz)) continue;
            c.classif = Formatar(TrocarNivel(c.classif, 3, FNovoNivel));
            feitas.insert(c.conta);
        }
    }
    GravarContas(movidas);
    // Told only after the write has succeeded, under the node that MoverContas stored with each
    // text.
    for (const auto& c : movidas)
        if (const auto m = mensagensPermanente_.find(c.conta); m != mensagensPermanente_.end())
            MsgTree(5, m->second.first + " Nova Classificação: " + c.classif, m->second.second);
    mensagensPermanente_.clear();
}

} // namespace vorn
