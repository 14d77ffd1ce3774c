#pragma once
// How a field looks and what it accepts, declared as data: units and the dictionary write
// `{.caption = "Empresa", .tipo = TipoCampo::Smallint, .tamanho = 4}` and the screens, panels and datasets
// take what they need from it. Rule texts are kept as written; the rule engine evaluates them elsewhere.

#include "framework/base/Variant.h"
#include "framework/db/TipoCampo.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace fw {

// A default given by a rule expression, evaluated when the record is created.
struct PadraoRegra {
    explicit PadraoRegra(std::string t) : texto(std::move(t)) {}
    std::string texto;
    friend bool operator==(const PadraoRegra&, const PadraoRegra&) = default;
};

// A default taken from a database sequence, e.g. "DYN_GENCHAVELCTOCTB(CODIGOEMPRESA)".
struct PadraoSequencia {
    explicit PadraoSequencia(std::string n) : nome(std::move(n)) {}
    std::string nome;
    friend bool operator==(const PadraoSequencia&, const PadraoSequencia&) = default;
};

// No default, a literal value, a rule or a sequence.
using ValorPadrao = std::variant<std::monostate, Variant, PadraoRegra, PadraoSequencia>;

// Editors that the type and the value list alone do not decide.
enum class TipoControle { Padrao, CheckBox, ArquivoAbrir, ArquivoSalvar, Diretorio, DiretorioAbrir };

// Rule-language texts; empty means no rule.
struct RegrasCampo {
    std::string habilitado;
    std::string requerido;
    std::string visivel;
    std::string valorForcado;
    std::string valorProposto;
    std::string limpar;
    std::string mascara;
    std::string estilo;
    // The text of an information badge shown beside the field; empty shows none.
    std::string informacao;
};

struct TnFieldDefinicao {
    std::string caption;
    std::string hint;
    TipoCampo tipo = TipoCampo::Desconhecido;
    // Characters of a text, digits of a number; 0 leaves it open.
    int tamanho = 0;
    // Digits and decimal places of a decimal.
    int precisao = 0;
    int escala = 0;
    bool required = false;
    ValorPadrao padrao;

    std::optional<Variant> minimo;
    std::optional<Variant> maximo;
    // Shown when the value is refused (out of range, or a link that finds no record).
    std::string mensagemErro;

    // "Caption=valor;Caption2=valor2": a combo, or with checkList several values joined by ';'.
    std::string listaValores;
    bool checkList = false;

    std::string displayFormat;
    // The field of the row that tells its nature for a natured display format (see TnField).
    std::string campoNatureza;
    std::string editMask;
    // Characters a text may hold; empty accepts any.
    std::string caracteresAceitos;
    bool upperCase = false;
    bool visible = true;
    bool readOnly = false;
    bool naoImportar = false;
    // Display width in characters; 0 lets the screen decide.
    int largura = 0;
    // Caption of the group (page or separator) the field is shown under.
    std::string captionGrupo;
    TipoControle controle = TipoControle::Padrao;

    // Link to another class: the lookup (DC) and the register (DM), named without the leading T; the key
    // fields of the lookup, this dataset's fields that feed them, and the lookup field shown as the result.
    std::string classeConsulta;
    std::string classeCadastro;
    std::string camposChave;
    std::string camposLigacao;
    std::string campoResultado;
    bool multiSelecao = false;

    // The next free key is proposed on insert.
    bool autoIncrementar = false;

    RegrasCampo regras;

    // The value list as (caption, valor) pairs in declared order; blanks around both are dropped, empty items
    // skipped, and an item without '=' is its own value.
    std::vector<std::pair<std::string, std::string>> Valores() const;
    std::optional<std::string> CaptionDoValor(std::string_view valor) const;
    // Ignores case, accented letters included.
    std::optional<std::string> ValorDoCaption(std::string_view caption) const;

    // Raises EnField naming `campo` (the caption when empty) for a value out of range, missing from the value
    // list, longer than a text may be, or holding characters not accepted. Null passes: requiredness is the
    // dataset's check.
    void Validar(const Variant& valor, std::string_view campo = {}) const;
};

} // namespace fw
