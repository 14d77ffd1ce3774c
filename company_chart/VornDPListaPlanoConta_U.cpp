/*
 * Shows one company's chart of accounts as a tree of rows in a client dataset and hands back the
 * account picked from it. ExecutarProcesso chooses a fill by filter type: alias, classification or
 * the whole chart. The fills read PLANOESPEC again through PlanoEspecDados and add rows through
 * Acrescentar, and Indexar then puts them in tree order. Collapsing and expanding really delete
 * and append rows, with the Controle column holding the state of each synthetic account. The
 * picked account leaves through pContaCtbResult, set by Confirmar or, when an alias search has a
 * single answer, by the fill itself.
 */
#include "company_chart/VornDPListaPlanoConta_U.h"

#include "framework/accounting/Classificacao.h"
#include "framework/accounting/TextoClassificado.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <fmt/format.h>
#include <set>

namespace vorn {
namespace {

using fw::Variant;

constexpr const char* kClasseDPListaPlanoConta = "TVornDPListaPlanoConta";
// Sizes both the DescrConta field and the text built for it in PlanoEspecDados; the two must stay
// equal for the text to fit the column.
constexpr std::size_t kTamanhoTextoDPListaPlanoConta = 90;

// Parameters made here are neither shown nor saved; they carry values between the calling code and
// the process.
fw::ItemParam Oculto(std::string alias, std::string lista = {}) {
    return {.alias = std::move(alias), .visivel = false, .salvar = false, .listaValores = std::move(lista)};
}

// The declaration is a local static, built on first use, because the registration object at the
// end of the file already needs it during static initialization. The constructor shares the same
// instance.
const fw::DeclaracaoProcesso& DeclaracaoLista() {
    static const fw::DeclaracaoProcesso decl{
        .caption = "Consulta do Plano de Contas",
        .itens = {Oculto("pCodigoEmpresa"), Oculto("pTipoFiltro", "Apelido=1;Classificação=2"),
                  Oculto("pApelidoConta"), Oculto("pClassifConta"),
                  Oculto("pTipoSelecao", "Ambas=0;Sintética=1;Analítica=2"), Oculto("pContaCtbResult")},
        .resultados =
            {{.nome = "nClientDataSet",
              .campos =
                  {{.nome = "Controle", .tipo = fw::TipoCampo::String, .tamanho = 3, .caption = " "},
                   {.nome = "Tipo", .tipo = fw::TipoCampo::String, .tamanho = 1, .caption = "Tipo"},
                   {.nome = "DescrConta",
                    .tipo = fw::TipoCampo::String,
                    .tamanho = static_cast<int>(kTamanhoTextoDPListaPlanoConta),
                    .caption = "Classificação / Descrição"},
                   {.nome = "ApelidoConta",
                    .tipo = fw::TipoCampo::String,
                    .tamanho = 30,
                    .caption = "Apelido"},
                   {.nome = "ContaCtb", .tipo = fw::TipoCampo::Largeint, .caption = "Conta Contábil"},
                   {.nome = "ClassifConta",
                    .tipo = fw::TipoCampo::String,
                    .tamanho = 30,
                    .caption = "Classificação"},
                   {.nome = "TipoConta", .tipo = fw::TipoCampo::String, .tamanho = 1, .caption = "Tipo"}}}},
        .menus = {{.categoria = "30 Consultas",
                   .caption = "Plano de Contas",
                   .ordem = 30,
                   .separador = true,
                   .atalho = "Ctrl+Shift+F7"},
                  {.modulos = {fw::ModuloSistema::Tirun, fw::ModuloSistema::Prael, fw::ModuloSistema::Drub,
                               fw::ModuloSistema::Lomba},
                   .categoria = "03 Consultas",
                   .caption = "Plano de Contas"}}};
    return decl;
}

// Tells a typed classification such as "1.1.02" from free text. The empty check is needed because
// all_of is true for an empty range.
bool SoDigitosEPontos(std::string_view texto) {
    return !texto.empty() &&
           std::all_of(texto.begin(), texto.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

} // namespace

TVornDPListaPlanoConta::TVornDPListaPlanoConta(fw::Sessao& s) : TnDMPowerParam(s, DeclaracaoLista()) {
    AddAction("actLimparFiltro", "Filtro", [this](fw::TnAction&) { LimparFiltro(); });
    AddAction("actPesquisar", "Pesquisar", [this](fw::TnAction&) { Pesquisar(); });
    AddAction("actPesquisarNext", "Pesquisar próxima", [this](fw::TnAction&) { PesquisarProxima(); });
    AddAction("actListarDescricaoDetalhada", "Descrição completa",
              [this](fw::TnAction&) { ListarDescricaoDetalhada(); });
    AddAction("actConfirmar", "Confirmar", [this](fw::TnAction&) { Confirmar(); });
}

bool TVornDPListaPlanoConta::Interativo() const {
    return !Automatico() && GetSessao().Modo() != fw::ModoExecucao::Lote;
}

// Messages appear only in interactive runs, so an automatic or batch run never waits on a dialog;
// there the resulting rows are the only sign that a filter found nothing.
void TVornDPListaPlanoConta::Avisar(const std::string& texto) const {
    if (Interativo()) fw::nShowMessage(texto);
}

// Yields 1 for alias and 2 for classification; 0 stands for no filter type and also turns off the
// fallback to the top groups in the filtered fills.
int TVornDPListaPlanoConta::TipoFiltro() {
    return fw::InteiroOuZero(Param("pTipoFiltro").GetAsString());
}

// A null option counts as form 1. The value decides whether an exact alias takes precedence in
// PlanoEspecFiltroApelido.
int TVornDPListaPlanoConta::FormaConsultaPlano() const {
    const auto forma = GetSessao().SQL().PegarValorCampo("OPCAOSISTEMA", "FORMACONSULTAPLANO");
    return forma.IsNull() ? 1 : forma.AsInt();
}

// ---- Source and fills ----

std::vector<TVornDPListaPlanoConta::ContaLista> TVornDPListaPlanoConta::PlanoEspecDados() const {
    // The cast is there only to reach Param from a const method; the parameter is just read.
    auto& self = const_cast<TVornDPListaPlanoConta&>(*this);
    const auto empresa = fw::InteiroOuZero(self.Param("pCodigoEmpresa").GetAsString());
    auto rs = fw::ExecutarSQLRO(
        GetSessao().GetConexao(),
        "SELECT CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, APELIDOCONTA FROM PLANOESPEC "
        "WHERE CODIGOEMPRESA = :pEmpresa ORDER BY CODIGOEMPRESA, CONTACTB",
        {Variant(empresa)});
    std::vector<ContaLista> contas;
    contas.reserve(rs->RecordCount());
    for (const auto& l : rs->Linhas()) {
        // A null account type becomes 0, which is neither synthetic (1) nor analytic (2): such a
        // row gets no tree mark, and the alias search skips it.
        ContaLista c{.conta = l[0].AsInt64(),
                     .tipo = l[1].IsNull() ? 0 : l[1].AsInt(),
                     .classificacao = l[2].IsNull() ? std::string{} : l[2].AsString(),
                     .descricao = l[3].IsNull() ? std::string{} : l[3].AsString(),
                     .apelido = l[4].IsNull() ? std::string{} : l[4].AsString()};
        c.texto =
            fw::MontarTextoClassificado(c.classificacao, c.tipo, c.descricao, kTamanhoTextoDPListaPlanoConta);
        contas.push_back(std::move(c));
    }
    return contas;
}

// Appends one account. The mark in controle is stored only for synthetic accounts, "-" for
// expanded and "+" for collapsed; other accounts keep Controle null, whatever the caller passes.
void TVornDPListaPlanoConta::Acrescentar(const ContaLista& conta, const char* controle) {
    auto& ds = Lista();
    const bool sintetica = conta.tipo == 1;
    ds.Append();
    ds.FieldByName("Controle").SetValue(sintetica ? Variant(controle) : Variant());
    ds.FieldByName("Tipo").SetValue(sintetica ? Variant("S") : Variant());
    ds.FieldByName("DescrConta").SetValue(Variant(conta.texto));
    ds.FieldByName("ApelidoConta").SetValue(Variant(conta.apelido));
    ds.FieldByName("ContaCtb").SetValue(Variant(conta.conta));
    ds.FieldByName("ClassifConta").SetValue(Variant(conta.classificacao));
    ds.FieldByName("TipoConta").SetValue(Variant(std::to_string(conta.tipo)));
    ds.Post();
}

// Every synthetic account right before its descendants.
void TVornDPListaPlanoConta::Indexar() {
    auto& ds = Lista();
    // When the text is equal, TipoConta decides, so type "1" comes before type "2".
    ds.SetIndexFieldNames("DescrConta;TipoConta");
    ds.First();
}

void TVornDPListaPlanoConta::PlanoEspecSemFiltro() {
    auto& ds = Lista();
    ds.DisableControls();
    ds.EmptyDataSet();
    // Since the whole chart is loaded, synthetic accounts start as expanded.
    for (const auto& c : PlanoEspecDados())
        Acrescentar(c, "-");
    Indexar();
    ds.EnableControls();
}

// Shows only the accounts whose classification is a single digit from 1 to 9, collapsed. It is
// also the fallback of the classification and alias filters, so that a failed search leaves a tree
// to browse.
void TVornDPListaPlanoConta::PlanoEspecGrupos() {
    auto& ds = Lista();
    ds.DisableControls();
    ds.EmptyDataSet();
    for (const auto& c : PlanoEspecDados())
        if (c.classificacao.size() == 1 && c.classificacao[0] >= '1' && c.classificacao[0] <= '9')
            Acrescentar(c, "+");
    Indexar();
    ds.EnableControls();
}

// Lists the accounts whose classification starts with the given text, at any depth. If the grid
// ends up empty while a filter type is set, it shows the top groups instead; these are already
// indexed, hence the early return.
void TVornDPListaPlanoConta::PlanoEspecFiltroClassif(std::string_view classif, bool esvaziar) {
    auto& ds = Lista();
    ds.DisableControls();
    if (esvaziar) ds.EmptyDataSet();
    for (const auto& c : PlanoEspecDados())
        if (c.classificacao.starts_with(classif)) Acrescentar(c, "-");
    ds.EnableControls();
    if (ds.IsEmpty() && TipoFiltro() != 0) {
        PlanoEspecGrupos();
        Avisar("Classificação não encontrada!");
        return;
    }
    Indexar();
}

void TVornDPListaPlanoConta::PlanoEspecFiltroClassifSintetica(std::string_view classif, bool esvaziar) {
    auto& ds = Lista();
    ds.DisableControls();
    if (esvaziar) ds.EmptyDataSet();
    for (const auto& c : PlanoEspecDados()) {
        if (!c.classificacao.starts_with(classif)) continue;
        // The inequality keeps the account being expanded from being added again as its own child.
        // An analytic account with that same classification is still let in by the next test.
        const bool filha =
            fw::RetirarUltimoNivelClassificacao(c.classificacao) == classif && c.classificacao != classif;
        if (filha || (c.classificacao == classif && c.tipo == 2)) Acrescentar(c, "+");
    }
    Indexar();
    ds.EnableControls();
}

// Searches analytic accounts by alias or text. A search with one clear answer writes the account
// to pContaCtbResult and returns early; otherwise the matches are listed under their synthetic
// accounts.
void TVornDPListaPlanoConta::PlanoEspecFiltroApelido(std::string_view apelido, bool esvaziar) {
    auto& ds = Lista();
    ds.DisableControls();
    if (esvaziar) ds.EmptyDataSet();
    const auto termo = fw::Trim(apelido);
    const auto termoMinusculo = fw::MinusculaBR(termo);
    const auto contas = PlanoEspecDados();
    int apelidos = 0;
    int exatos = 0;
    std::int64_t ultimoApelido = 0;
    std::int64_t ultimoExato = 0;
    std::set<std::string> classificacoes;
    for (const auto& c : contas) {
        if (c.tipo != 2) continue;
        // The text comparison ignores case, while the alias is compared as given; ExecutarProcesso
        // passes the term in upper case.
        const bool porTexto = fw::MinusculaBR(c.texto).find(termoMinusculo) != std::string::npos;
        const bool porApelido = c.apelido.find(termo) != std::string::npos;
        if (porApelido) {
            ++apelidos;
            ultimoApelido = c.conta;
            if (termo == fw::Trim(c.apelido)) {
                ++exatos;
                ultimoExato = c.conta;
            }
        }
        if (!porTexto && !porApelido) continue;
        Acrescentar(c, "");
        // Collects the classification and its ancestors, for example "1.1.02", "1.1" and "1", so
        // that the matching synthetic accounts can be added later. Stopping at a value without a
        // dot ends the climb at the top level.
        for (auto k = c.classificacao; !k.empty(); k = fw::RetirarUltimoNivelClassificacao(k)) {
            classificacoes.insert(k);
            if (k.find('.') == std::string::npos) break;
        }
    }
    // Controls must be enabled here because the early returns skip the end of the method. The rows
    // then stay without synthetic accounts and without a new index.
    const auto responder = [&](std::int64_t conta) {
        Param("pContaCtbResult").SetValue(std::to_string(conta));
        ds.EnableControls();
    };
    // Counted before the synthetic accounts are appended, so with an emptied grid it means exactly
    // one match, be it by alias or by text.
    const bool umaLinha = ds.RecordCount() == 1;
    const auto daLinha = [&] {
        ds.First();
        return ds.FieldByName("ContaCtb").AsInt64();
    };
    // With aliases "CX" and "CXA", searching "CX" gives two alias hits and one exact hit: form 1
    // lists both, while the other forms answer with "CX" at once. A single alias hit wins in
    // either form, even if other accounts matched by text.
    if (FormaConsultaPlano() == 1) {
        if (apelidos == 1) return responder(ultimoApelido);
        if (umaLinha) return responder(daLinha());
    } else {
        if (exatos == 1) return responder(ultimoExato);
        if (apelidos == 1) return responder(ultimoApelido);
        if (umaLinha) return responder(daLinha());
    }
    for (const auto& c : contas)
        if (c.tipo == 1 && classificacoes.count(c.classificacao)) Acrescentar(c, "-");
    Indexar();
    ds.EnableControls();
    if (ds.IsEmpty() && TipoFiltro() != 0) {
        PlanoEspecGrupos();
        Avisar("Apelido não encontrado!");
    }
}

// Removes the rows under classif at every depth. The synthetic account with that classification
// stays, but an analytic one sharing it goes, mirroring what PlanoEspecFiltroClassifSintetica adds
// back.
void TVornDPListaPlanoConta::ExcluirClassif(std::string_view classif, bool manterPosicao) {
    auto& ds = Lista();
    // The current account is remembered by its number because the loop moves the cursor.
    const auto conta = ds.IsEmpty() ? Variant() : ds.FieldByName("ContaCtb").Value();
    ds.DisableControls();
    for (ds.First(); !ds.Eof();) {
        const auto k = ds.FieldByName("ClassifConta").AsString();
        const bool propria = k == classif && ds.FieldByName("TipoConta").AsString() == "1";
        // Delete already brings the following row under the cursor, so Next is called only for
        // rows that are kept; calling it after both would skip rows.
        if (k.starts_with(classif) && !propria)
            ds.Delete();
        else
            ds.Next();
    }
    if (manterPosicao && !conta.IsNull()) ds.Locate("ContaCtb", {conta});
    ds.EnableControls();
}

// Appends the children to the rows already in the grid, without emptying it, then returns to the
// account that was current.
void TVornDPListaPlanoConta::IncluirClassif(std::string_view classif, bool manterPosicao) {
    auto& ds = Lista();
    const auto conta = ds.IsEmpty() ? Variant() : ds.FieldByName("ContaCtb").Value();
    PlanoEspecFiltroClassifSintetica(classif, false);
    if (manterPosicao && !conta.IsNull()) ds.Locate("ContaCtb", {conta});
}

// ---- Tree commands ----

void TVornDPListaPlanoConta::Recolher() {
    // Acts only on an expanded synthetic account. The mark is changed before the rows are deleted,
    // while the cursor is still on the account.
    auto& ds = Lista();
    if (ds.IsEmpty() || ds.FieldByName("TipoConta").AsString() != "1" ||
        ds.FieldByName("Controle").AsString() != "-")
        return;
    ds.Edit();
    ds.FieldByName("Controle").SetValue(Variant("+"));
    ds.Post();
    ExcluirClassif(ds.FieldByName("ClassifConta").AsString(), true);
}

void TVornDPListaPlanoConta::Expandir() {
    // Children are read from the full chart, not from the filter in force: after an alias search,
    // collapsing and expanding an account shows all its direct children. Deeper levels that were
    // open before come back collapsed.
    auto& ds = Lista();
    if (ds.IsEmpty() || ds.FieldByName("TipoConta").AsString() != "1" ||
        ds.FieldByName("Controle").AsString() != "+")
        return;
    ds.Edit();
    ds.FieldByName("Controle").SetValue(Variant("-"));
    ds.Post();
    IncluirClassif(ds.FieldByName("ClassifConta").AsString(), true);
}

void TVornDPListaPlanoConta::AlternarLinha() {
    // Analytic rows also fall through to Recolher, which ignores them.
    auto& ds = Lista();
    if (!ds.IsEmpty() && ds.FieldByName("Controle").AsString() == "+")
        Expandir();
    else
        Recolher();
}

// ---- Search and actions ----

bool TVornDPListaPlanoConta::PesquisarChave(std::string_view chave) {
    // Searches from the current row down and leaves the cursor on the match; on failure the cursor
    // is at the end, so callers restore their own bookmark. A key of digits and dots must start
    // the text, so "1.1" finds "1.1.01" but not "2.1.1"; other keys may appear anywhere in it.
    auto& ds = Lista();
    const auto procurada = fw::MinusculaBR(chave);
    if (procurada.empty()) return false;
    const bool classificacao = SoDigitosEPontos(procurada);
    for (; !ds.Eof(); ds.Next()) {
        const auto texto = fw::MinusculaBR(ds.FieldByName("DescrConta").AsString());
        if (classificacao ? texto.starts_with(procurada) : texto.find(procurada) != std::string::npos)
            return true;
    }
    return false;
}

void TVornDPListaPlanoConta::Pesquisar() {
    auto& ds = Lista();
    // The previous search text is offered as the default. Cancelling or confirming an empty text
    // leaves both it and the cursor unchanged.
    std::string texto = ultPesquisa_;
    if (!fw::nInputQuery("Pesquisar...", "Informe um texto para pesquisa:", texto,
                         std::string(kClasseDPListaPlanoConta) + ".Pesquisar") ||
        texto.empty())
        return;
    ultPesquisa_ = texto;
    const auto marca = ds.GetBookmark();
    if (PesquisarChave(ultPesquisa_)) return;
    ds.GotoBookmark(marca);
    fw::nShowMessage("Texto não encontrado!!");
}

void TVornDPListaPlanoConta::PesquisarProxima() {
    if (ultPesquisa_.empty()) return Pesquisar();
    auto& ds = Lista();
    const auto marca = ds.GetBookmark();
    // Steps off the current row first, otherwise the same match would be found again. The search
    // does not wrap around to the top.
    ds.Next();
    if (!ds.Eof() && PesquisarChave(ultPesquisa_)) return;
    ds.GotoBookmark(marca);
    fw::nShowMessage("Texto não encontrado!!");
}

// Works as a toggle: with "CX" in the filter, the first call stores it and blanks the parameter,
// and the next call puts "CX" back. Each call runs the listing again, and without a filter type it
// does only that.
void TVornDPListaPlanoConta::LimparFiltro() {
    const int tipo = TipoFiltro();
    if (tipo == 1 || tipo == 2) {
        auto& item = Param(tipo == 1 ? "pApelidoConta" : "pClassifConta");
        if (!fw::Trim(item.GetAsString()).empty()) {
            filtroInicial_ = item.GetAsString();
            item.SetValue(" ");
        } else {
            item.SetValue(filtroInicial_);
        }
    }
    Executar();
}

// Opens the long description of the current account, headed by "S - " for synthetic or "A - " for
// the rest; a null description is shown as a blank line.
void TVornDPListaPlanoConta::ListarDescricaoDetalhada() {
    auto& ds = Lista();
    if (ds.IsEmpty()) return;
    const auto descricao = GetSessao().SQL().PegarValorCampo(
        "PLANOESPECDESCR", "DESCRCOMPLCONTA", "CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta",
        {Variant(fw::InteiroOuZero(Param("pCodigoEmpresa").GetAsString())),
         ds.FieldByName("ContaCtb").Value()});
    fw::ShowDialogMemo(
        fmt::format("Descrição Completa da Conta:  {} - {}{} - {}", ds.FieldByName("ContaCtb").AsString(),
                    ds.FieldByName("TipoConta").AsString() == "1" ? "S - " : "A - ",
                    ds.FieldByName("DescrConta").AsString(), ds.FieldByName("ApelidoConta").AsString()),
        descricao.IsNull() ? std::string("\r\n") : descricao.AsString());
}

// Both type checks come before the assignment, so a refused account leaves pContaCtbResult as it
// was. A pTipoSelecao of 0 accepts either type.
void TVornDPListaPlanoConta::Confirmar() {
    auto& ds = Lista();
    if (ds.IsEmpty()) return;
    const auto tipo = ds.FieldByName("TipoConta").AsString();
    const int selecao = fw::InteiroOuZero(Param("pTipoSelecao").GetAsString());
    if (selecao == 1 && tipo == "2") throw fw::ENError("Selecione uma conta contábil do tipo Sintética!");
    if (selecao == 2 && tipo == "1") throw fw::ENError("Selecione uma conta contábil do tipo Analítica!");
    Param("pContaCtbResult").SetValue(ds.FieldByName("ContaCtb").AsString());
}

void TVornDPListaPlanoConta::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    // The result is cleared before any fill because the alias fill may set it during this same
    // run; clearing later would erase that answer, and not clearing would keep an old one.
    Param("pContaCtbResult").SetValue(" ");
    const int tipo = TipoFiltro();
    // The picker's confirmation exists only when a filter type was given.
    if (auto* confirmar = FindAction("actConfirmar"))
        confirmar->SetVisible(!fw::Trim(Param("pTipoFiltro").GetAsString()).empty());
    const auto apelido = fw::Trim(Param("pApelidoConta").GetAsString());
    const auto classif = fw::MaiusculaBR(fw::Trim(Param("pClassifConta").GetAsString()));
    // A filter type whose own text is blank falls through to the whole chart, which is how
    // LimparFiltro shows everything.
    if (tipo == 1 && !apelido.empty())
        PlanoEspecFiltroApelido(fw::MaiusculaBR(apelido), true);
    else if (tipo == 2 && !classif.empty())
        PlanoEspecFiltroClassif(classif, true);
    else
        PlanoEspecSemFiltro();
}

// Registers the class under its name when the program loads, with actions derived from the same
// declaration the constructor uses.
static const fw::RegistrarClasse<TVornDPListaPlanoConta> regDPListaPlanoConta{
    kClasseDPListaPlanoConta, "TnDMPowerParam",
    fw::AcoesDoProcesso(DeclaracaoLista(), kClasseDPListaPlanoConta)};

} // namespace vorn
