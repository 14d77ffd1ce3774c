#pragma once
// A maintenance screen declared as data: its table, query, key, fields, indexes, detail screens and menu
// entry. A unit writes
//
//   static const DeclaracaoTela kDecl{
//       .tabela = "HISTORICOCTB",
//       .sql = "SELECT H.* FROM HISTORICOCTB H /*SELECAO*/",
//       .alias = "H",
//       .chave = "CODIGOEMPRESA;CODIGOHISTCTB",
//       .campos = {{.nome = "CODIGOEMPRESA"}, {.nome = "CODIGOHISTCTB"},
//                  {.nome = "DESCRHISTCTB", .dicionario = "DICSTR250HISTORICO", .required = true}},
//       .verificaSelecao = "CodigoEmpresa",
//   };
//
// and hands it to TnDMClientDataSet. Names ignore ASCII case.

#include "framework/data/TnFieldDefinicao.h"
#include "framework/dm/Registro.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

struct CampoTela {
    std::string nome;
    // The dictionary entry to take the definition from; empty: the entry named like the field.
    std::string dicionario;
    // A definition written here instead of a dictionary entry.
    std::optional<TnFieldDefinicao> definicao;
    // Settings that win over the definition's.
    std::optional<std::string> caption;
    std::optional<bool> required;
    std::optional<bool> readOnly;
    std::optional<bool> visible;
    // The value of a new record; monostate keeps the definition's.
    ValorPadrao padrao;
};

// A field whose definition is written in place instead of taken from the dictionary.
inline CampoTela CampoDefinido(std::string nome, TnFieldDefinicao definicao) {
    return {.nome = std::move(nome), .definicao = std::move(definicao)};
}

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

// This program's module (ModuloSistema::Vorn), which declared screens and processes serve unless they say
// otherwise.
inline constexpr int kModuloPadraoTela = 1;

struct DeclaracaoTela {
    std::string tabela;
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
    std::optional<AcaoMenu> menu;
    // Selection parameters the screen needs, "CodigoEmpresa;CodigoEstab".
    std::string verificaSelecao;
    // Question asked before a delete; empty asks the standard one.
    std::string textoConfirmacaoExclusao;
    // The suite modules (ModuloSistema ordinals) the screen serves; its menu entry appears only when the
    // installation runs one of them.
    std::set<int> modulos{kModuloPadraoTela};
};

// "A; B;;C" -> {"A", "B", "C"}: blanks around names dropped, empty names skipped.
std::vector<std::string> SepararCampos(std::string_view lista);

// The field's definition: the inline one, else the dictionary entry (named or the field's own name), with
// the field's settings applied. Raises ENError when neither gives the field a type.
TnFieldDefinicao ResolverDefinicao(const CampoTela& campo);

// Raises ENError on a declaration that cannot work: no table or fields, a name that is not a plain SQL
// identifier, a field declared twice, a key field or index field that is not declared.
void ValidarDeclaracao(const DeclaracaoTela& declaracao);

// Puts `condicao` at the marker of `sql`. When the text before the marker has a WHERE of its own (outside
// parentheses, quotes and comments), what lies between that WHERE and the marker is put in parentheses and
// joined with " AND (condicao)"; otherwise " WHERE condicao" goes at the marker. So the marker goes right
// after the query's own conditions, or after its FROM and JOINs when it has none. An empty condicao just
// removes the marker. Raises ENError when there is a condition and no marker.
std::string InserirSelecao(std::string_view sql, std::string_view condicao);

// A class's menu entry, for RegistrarClasse: its name defaults to "act" + the class and its selection to
// verificaSelecao. It is added when the installation's module set meets `modulos`; nothing without a menu.
GeradorAcoes AcoesDoMenu(std::optional<AcaoMenu> menu, std::string verificaSelecao, std::string classe,
                         std::set<int> modulos);
// The declaration's menu entry (AcoesDoMenu).
GeradorAcoes AcoesDaTela(const DeclaracaoTela& declaracao, std::string classe);

} // namespace fw
