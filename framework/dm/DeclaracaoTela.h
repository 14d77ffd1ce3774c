#pragma once
// A register declared once, as data: its table, key and fields (each with its column and its screen
// settings), indexes, foreign keys, details, selection, menu entries and lookup twin. From it the framework
// derives the table definition, the query, the screen, the lookup and the menu actions
// (framework/dm/RegistrarCadastro.h). A unit writes
//
//   const fw::DeclaracaoTela kIdioma{
//       .tabela = "IDIOMA",
//       .chave = "CODIGOIDIOMA",
//       .campos = {{.nome = "CODIGOIDIOMA", .dicionario = "CODIGOIDIOMA", .caption = "Código"},
//                  {.nome = "DESCRIDIOMA", .coluna = fw::ColunaTexto(50), .caption = "Descrição", .required =
//                  true}},
//       .menus = {{.categoria = "10 Cadastros\\140 Idiomas", .caption = "Idiomas", .ordem = 10}},
//       .consulta = fw::ConsultaTela{.classe = "TVornDCIdioma", .tipos = {"CODIGOIDIOMA"}},
//   };
//   static const fw::RegistrarCadastro<> regIdioma{"TVornDMIdioma", kIdioma};
//
// Names ignore ASCII case. A screen over a query with joins writes its `sql` with the marker /*SELECAO*/ and
// marks the fields that are not columns of its table (`daTabela = false`).

#include "framework/data/TnFieldDefinicao.h"
#include "framework/db/Esquema.h"
#include "framework/dm/EntradaMenu.h"
#include "framework/dm/Registro.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// How a field is stored, where it says more than the field's type: the type, the length of a text or the
// precision of a decimal, its scale, NOT NULL (by default the key fields and the required ones) and a SQL
// default literal.
struct ColunaCampo {
    TipoColuna tipo = TipoColuna::Integer;
    int tamanho = 0;
    int escala = 0;
    std::optional<bool> notNull;
    std::optional<std::string> padrao;
};

inline ColunaCampo ColunaTexto(int tamanho) {
    return {.tipo = TipoColuna::Texto, .tamanho = tamanho};
}
inline ColunaCampo ColunaDecimal(int precisao, int escala) {
    return {.tipo = TipoColuna::Decimal, .tamanho = precisao, .escala = escala};
}
inline ColunaCampo ColunaDe(TipoColuna tipo) {
    return {.tipo = tipo};
}

struct CampoTela {
    std::string nome;
    // The column, when the field's type does not say it (or the field has no type of its own: then the
    // column gives it).
    std::optional<ColunaCampo> coluna;
    // The dictionary entry to take the definition from; empty: the entry named like the field.
    std::string dicionario;
    // A definition written here instead of a dictionary entry.
    std::optional<TnFieldDefinicao> definicao;
    // Settings that win over the definition's.
    std::optional<std::string> caption;
    std::optional<std::string> hint;
    std::optional<bool> required;
    std::optional<bool> readOnly;
    std::optional<bool> visible;
    // The value of a new record; monostate keeps the definition's.
    ValorPadrao padrao;
    // This dataset's fields that feed the lookup's key, for a field named unlike its dictionary entry.
    std::optional<std::string> camposLigacao;
    // False for a field the query joins or calculates: it is no column of the table.
    bool daTabela = true;
    // Shown by the lookup twin.
    bool naConsulta = true;
    // Holds a company code under a name of its own (a holder, a counterpart, a participated company): the
    // company rule limits the rows read and written by it as by CODIGOEMPRESA, and a value the field's
    // lookup does not offer from the row is refused.
    bool empresa = false;
    // Summed in the grid's totals row; unset: when it is an amount (EhCampoDeValor).
    std::optional<bool> totalizar;
    // The lookup rows this field may take: those whose `campo` holds `valor` (an analytic account where the
    // screen refuses a synthetic one). The lookup shows the others but never offers them.
    struct EscolhaConsulta {
        std::string campo;
        Variant valor;
    };
    std::optional<EscolhaConsulta> escolhaConsulta;
};

// A field whose definition is written in place instead of taken from the dictionary.
inline CampoTela CampoDefinido(std::string nome, TnFieldDefinicao definicao) {
    return {.nome = std::move(nome), .definicao = std::move(definicao)};
}

// A required yes/no field stored as "1" / "0" (the dictionary's DICSIMNAO) with its caption, default, hint
// and the group it is shown under.
TnFieldDefinicao DefinicaoSimNao(std::string caption, std::string padrao = "0", std::string hint = {},
                                 std::string grupo = {});

struct IndiceTela {
    std::string nome;
    std::string campos;       // "A;B"
    std::string descendentes; // the fields of `campos` ordered from the greatest
};

struct DetalheTela {
    std::string classe;        // registered class of the detail screen
    std::string camposLigacao; // "A;B": fields of the detail named like the master's fields that feed them
};

// The text marking where the selection conditions go in `sql`.
inline constexpr std::string_view kMarcadorSelecao = "/*SELECAO*/";

// The lookup twin of a register: the register's declaration without details, read-only, with the fields
// shown in the lookup, its own menu entries and, optionally, its own orders and query. A class of its own
// (with behaviour) is given to RegistrarCadastro as its second type.
struct ConsultaTela {
    std::string classe;
    std::vector<EntradaMenu> menus;
    // In-memory orders; empty keeps the register's.
    std::vector<IndiceTela> indices;
    // The lookup's own query; empty: the register's (or the one generated from the lookup's fields).
    std::string sql;
    // Dictionary types whose fields look their values up here, by `camposChave` (empty: the register's key),
    // showing `campoResultado`.
    std::vector<std::string> tipos;
    std::string campoResultado;
    std::string camposChave;
};

// A chart's rows as a tree: ordered by the classification field, indented by its level; the rows whose
// `campoSintetico` holds `valorSintetico` group those below them.
struct ArvoreTela {
    std::string campoClassificacao;
    std::string campoSintetico;
    std::string valorSintetico;
};

// A value column summed apart for each nature (debits and credits): the D = C check of a grid.
struct TotaisNaturezaTela {
    std::string campoValor;
    std::string campoNatureza;
    Variant debito;
    Variant credito;
};

// This program's module (ModuloSistema::Vorn), which declared screens and processes serve unless they say
// otherwise.
inline constexpr int kModuloPadraoTela = 1;

struct DeclaracaoTela {
    std::string tabela;
    // What the screen is called where no menu entry names it (a detail tab, a lookup).
    std::string caption;
    // The query; the framework puts the selection conditions at the marker (see InserirSelecao).
    std::string sql;
    // The query's alias of `tabela`, qualifying the selection columns; empty leaves them bare.
    std::string alias;
    // The key fields, "CODIGOEMPRESA;CODIGOHISTCTB".
    std::string chave;
    std::vector<CampoTela> campos;
    std::vector<IndiceTela> indices;
    std::vector<DetalheTela> detalhes;
    // The lookup twin (TnDCClientDataSet) of this register.
    std::string classeConsulta;
    // Selection parameters the screen needs, "CodigoEmpresa;CodigoEstab".
    std::string verificaSelecao;
    // Question asked before a delete; empty asks the standard one.
    std::string textoConfirmacaoExclusao;

    // The query's order, "A;B"; empty: the key. Only for the query the framework writes.
    std::string ordem;
    // The table's own indexes and foreign keys (the screen's in-memory orders are `indices`).
    std::vector<IndiceDef> indicesBanco;
    std::vector<ChaveEstrangeiraDef> chavesEstrangeiras;
    // False when another unit declares the table (a screen over a table it does not own).
    bool tabelaPropria = true;
    // The register's menu entries, one per suite module it serves.
    std::vector<EntradaMenu> menus;
    std::optional<ConsultaTela> consulta;
    std::optional<ArvoreTela> arvore;
    std::optional<TotaisNaturezaTela> totaisNatureza;
};

// "A; B;;C" -> {"A", "B", "C"}: blanks around names dropped, empty names skipped.
std::vector<std::string> SepararCampos(std::string_view lista);
// Each name of the list in turn, trimmed, empty ones skipped; nothing copied.
void ParaCadaCampoDaLista(std::string_view lista, const std::function<void(std::string_view)>& fn);

// The field's definition: the inline one, else the dictionary entry (named or the field's own name), with
// the field's settings applied. Raises ENError when neither gives the field a type.
TnFieldDefinicao ResolverDefinicao(const CampoTela& campo);

// The query: `sql` when written, else the table's fields (daTabela) ordered by `ordem` or the key, with the
// selection marker.
std::string SqlDaTela(const DeclaracaoTela& declaracao);
// The alias qualifying the selection columns: `alias`, or that of the query the framework writes.
std::string AliasDaTela(const DeclaracaoTela& declaracao);
// The table definition of a register that owns its table: a column per table field, the key, the indexes and
// foreign keys. Raises ENError when a field's column cannot be told.
TabelaDef TabelaDaTela(const DeclaracaoTela& declaracao);
// The lookup twin's declaration (`consulta`); raises ENError when the register has none.
DeclaracaoTela ConsultaDaTela(const DeclaracaoTela& declaracao);

// Raises ENError on a declaration that cannot work: no table or fields, a name that is not a plain SQL
// identifier, a field declared twice, a key field or index field that is not declared.
void ValidarDeclaracao(const DeclaracaoTela& declaracao);

// Puts `condicao` at the marker of `sql`. When the text before the marker has a WHERE of its own (outside
// parentheses, quotes and comments), what lies between that WHERE and the marker is put in parentheses and
// joined with " AND (condicao)"; otherwise " WHERE condicao" goes at the marker. So the marker goes right
// after the query's own conditions, or after its FROM and JOINs when it has none. An empty condicao just
// removes the marker. Raises ENError when there is a condition and no marker.
std::string InserirSelecao(std::string_view sql, std::string_view condicao);
// The query without its final ORDER BY (outside parentheses, quotes and comments), for wrapping it in a
// count or in an order of its own; kept when a LIMIT, OFFSET or FETCH follows it (the order picks rows).
std::string SemOrdemFinal(std::string_view sql);

// A class's menu entry, for RegistrarClasse: its name defaults to "act" + the class and its selection to
// verificaSelecao. It is added when the installation's module set meets `modulos`; nothing without a menu.
GeradorAcoes AcoesDoMenu(std::optional<AcaoMenu> menu, std::string verificaSelecao, std::string classe,
                         std::set<int> modulos);
// The caption of the screen: its menu entry's (the first entry the installation's modules get), else its
// declared caption, else the first menu entry's, else the table's name.
std::string CaptionDaTela(const DeclaracaoTela& declaracao, const std::set<int>& instalados);

// The declaration's menu entries (AcoesDasEntradas).
GeradorAcoes AcoesDaTela(const DeclaracaoTela& declaracao, std::string classe);

} // namespace fw
