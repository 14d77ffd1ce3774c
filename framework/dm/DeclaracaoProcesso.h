#pragma once
// A process declared as data: its panel caption and items, its result datasets and their fields, its menu
// entry and the selection it needs. A unit writes
//
//   static const DeclaracaoProcesso kDecl{
//       .caption = "Gerar Saldo Demonstração Contábil",
//       .itens = {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
//                 {.alias = "pDataFinal", .caption = "Data Final", .tipo = TipoItemParam::Data}},
//       .resultados = {{.nome = "cdsDRE",
//                       .campos = {{.nome = "CONTADRE", .dicionario = "CONTADRE"},
//                                  {.nome = "VALOR", .tipo = TipoCampo::FMTBcd, .tamanho = 18, .escala =
//                                  2}}}},
//       .verificaSelecao = "CodigoEmpresa",
//       .menus = {{.categoria = "30 Consultas", .caption = "DRE"}},
//   };
//   static const RegistrarClasse<TVornDPX> reg{"TVornDPX", "TnDMPowerParam", AcoesDoProcesso(kDecl,
//   "TVornDPX")};
//
// and hands it to TnDMPowerParam. Names ignore ASCII case.

#include "framework/db/TipoCampo.h"
#include "framework/dm/DeclaracaoTela.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnpqParamItem.h"

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fw {

class TnClientDataSet;

// A field of a result dataset: its type written here, or taken from the dictionary entry (named, else the
// one named like the field).
struct CampoResultado {
    std::string nome;
    TipoCampo tipo = TipoCampo::Desconhecido;
    // Characters of a text; digits of a decimal.
    int tamanho = 0;
    // Decimal places of a decimal; -1 leaves the type's own.
    int escala = -1;
    std::string caption;
    std::string dicionario;
    // Display format, with positive;negative sections for balances ("#,##0.00D;#,##0.00C"), and the field
    // of the row that tells its nature (see TnField::SetCampoNatureza).
    std::string formato;
    std::string campoNatureza;
    // Fields of the row that fill the leading key fields of the dictionary type's lookup, the field itself
    // last ("GrupoEmpCodigoPlano;GrupoEmpCodigoConta"); empty: the field alone.
    std::string camposLigacao;
};

// An amount of a result: an exact decimal of 18 digits, 2 of them decimal places.
inline CampoResultado CampoValorResultado(std::string nome, std::string caption) {
    return {.nome = std::move(nome),
            .tipo = TipoCampo::FMTBcd,
            .tamanho = 18,
            .escala = 2,
            .caption = std::move(caption)};
}

// A chart account of a result: its code, which the grid describes by the chart's register.
inline CampoResultado CampoContaResultado(std::string nome, std::string caption) {
    return {.nome = std::move(nome),
            .tipo = TipoCampo::Largeint,
            .caption = std::move(caption),
            .dicionario = "CONTACTB"};
}

// A result dataset, published as a component under its name ("cdsDRE", "nClientDataSet").
// A result the browser edits: the rows the user changed are written into the dataset (only its visible
// fields that are not read-only) and the save action runs over all rows.
struct EdicaoResultado {
    // The action that saves the rows ("nActSalvar").
    std::string acaoSalvar;
    // Actions that mark the selected row / every row deleted; their captions label the buttons.
    std::string acaoExcluir;
    std::string acaoExcluirTodas;
    // What a row marked deleted takes, "CAMPO=valor" joined by ';' ("EXCLUIDO=1;STYLE=3"); empty: rows are
    // never deleted.
    std::string marcaExclusao;
    bool inserir = false;
    // The field whose value styles the row in the browser (0 unchanged, 1 changed, 2 new, 3 deleted).
    std::string campoEstilo;
    // Asked with "Sim" (save), "Não" and "Cancelar" when the screen closes with edits not saved; empty: none.
    std::string perguntaFechar;
    // Rows that total others: an amount typed on a row whose `campoPai` (a hidden field, sent with the rows
    // as the styles are) holds another row's `campoChave` is added at once to that row's (and so on up), and
    // a row others total into is not typed on. The server totals again on the next load. Empty: none.
    std::string campoChave;
    std::string campoPai;
};

// The usual close question of an editable result.
inline constexpr const char* kPerguntaAlteracoesPendentes =
    "Existem alterações pendentes. Deseja gravar as mesmas?";

// A value card shown above a result's grid: the sum over the rows of a rule expression.
struct CartaoResultado {
    std::string nome;
    std::string titulo;
    std::string expressao;
    std::string formato = "#,##0.00";
    // Colour names of a positive and a negative sum.
    std::string corPositivo = "black";
    std::string corNegativo = "black";
};

// A card over a result's grid that picks the rows it shows: those whose field holds `valor`.
struct CartaoFiltro {
    std::string nome;
    std::string titulo;
    std::string valor;
};

// The cards that pick a result's rows: a click on one shows only the rows whose field `campo` (visible or
// not) holds its value, until another is clicked; a new run shows every row again.
struct CartoesFiltro {
    // The caption over the cards ("Período para filtro").
    std::string titulo;
    std::string campo;
    std::vector<CartaoFiltro> cartoes;
};

// A chart's title rows in a result: a row whose field `campo` holds `valor` already sums the rows below it,
// so a totals row leaves it out (adding both would count each amount once per chart level).
struct LinhasSinteticas {
    std::string campo;
    std::string valor;
    // The classification field, where the result may leave accounts out (a trial balance shows the client
    // accounts through their title only): the totals row then adds the top rows, those below no title row of
    // the result, which carry the amounts of every account below them.
    std::string classificacao;
};

// The charts' own convention: TIPOCONTA 1 is a title account, 2 a posting one.
inline const LinhasSinteticas kContasSinteticas{.campo = "TIPOCONTA", .valor = "1"};

struct ResultadoProcesso {
    std::string nome;
    std::vector<CampoResultado> campos;
    // False for a result that carries its own total line: a grid summing its rows would count it again.
    bool totaisGrade = true;
    // The rows the grid's totals leave out; a result without the field sums every row.
    std::optional<LinhasSinteticas> sinteticas = kContasSinteticas;
    // Amounts the totals row leaves out, by the start of their names (a month's column included): balances
    // each positive in its own account's nature add up to a figure that means nothing.
    std::vector<std::string> semTotal;
    std::optional<EdicaoResultado> edicao;
    std::vector<CartaoResultado> cartoes;
    std::optional<CartoesFiltro> cartoesFiltro;
    // False for a result that only ties a printed report's parts together by their keys: the browser shows
    // no block of it.
    bool naWeb = true;
};

struct DeclaracaoProcesso {
    // The panel's caption.
    std::string caption;
    std::vector<ItemParam> itens;
    std::vector<ResultadoProcesso> resultados;
    // Selection parameters the process needs, "CodigoEmpresa;CodigoEstab".
    std::string verificaSelecao;
    // The process's menu entries, one per suite module it serves.
    std::vector<EntradaMenu> menus;
    // It shows its results as it opens (a monitor runs itself when configured): a client that draws its own
    // screens starts the run when it shows the panel, since a run made before that never reaches the page.
    bool executaAoAbrir = false;
};

// The declaration's menu entries, for RegistrarClasse, as AcoesDaTela gives a screen's.
GeradorAcoes AcoesDoProcesso(const DeclaracaoProcesso& declaracao, std::string classe);

// Adds the result's fields to `ds` and creates it empty. Raises ENError when a field has neither a type nor
// a dictionary entry, or is declared twice, and when its filter cards name a field it does not have.
void CriarResultado(const ResultadoProcesso& resultado, TnClientDataSet& ds);

} // namespace fw
