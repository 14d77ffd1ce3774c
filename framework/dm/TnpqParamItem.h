#pragma once
// One parameter item of a process's panel, declared as data:
//
//   ItemParam{.alias = "pCodigoEmpresa", .caption = "Empresa", .tipo = TipoItemParam::Inteiro,
//             .requerido = true}
//
// The value is held as text, as the panel shows it, and read back typed. A text the kind cannot read is
// refused when set; a typed read of an empty text gives the item's default read the same way, else 0, the
// zero date or false.
//
// Texts by kind:
//   Data "dd/mm/yyyy" (ISO "yyyy-mm-dd" is read too), DataHora "dd/mm/yyyy hh:mm:ss", MesAno "mm/yyyy" (read
//   as the month's first day), Ano "yyyy" (read as 1 January), SimNao "1"/"0" (the DICSIMNAO values),
//   Numero and Valor "1234.56" or "1.234,56", CheckList the checked values joined by ';'.
//   CheckListAgrupado: its value list mixes headings and checkable entries, "Ativo;*Caixa=1;*Bancos=2;
//   Passivo;*Fornecedores=3": an entry starting with '*' can be checked (the '*' is not part of its caption),
//   any other entry is a heading that groups the entries after it and cannot be checked.
//   Inclusao: codes and ranges of the lookup, "1;3..7;10" (items separated by ';', each a code or a range
//   "a..b"); numeric codes unless the item's dictionary entry is a text.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Variant.h"
#include "framework/data/TnFieldDefinicao.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class TnpqPowerParam;

enum class TipoItemParam {
    Texto,
    Inteiro,
    Numero,
    Valor,
    Data,
    DataHora,
    MesAno,
    Ano,
    Combo,
    SimNao,
    CheckList,
    CheckListAgrupado,
    Inclusao,
    Memo,
    Oculto,
    ArquivoAbrir,
    ArquivoSalvar,
    Pasta,
};

// "texto", "inteiro", ... "pasta": the kind's name for the web client.
std::string_view NomeTipoItem(TipoItemParam tipo);

// The lookup that helps fill an item: the lookup class (a TnDCClientDataSet), its key fields and the items or
// fields that feed them, and a condition of the unit's own added to the lookup's filter.
struct ConsultaParam {
    std::string classe;
    std::string camposChave;
    std::string camposLigacao;
    // A condition written by code (never user text), appended as " and (cond)"; empty adds nothing.
    std::function<std::string()> filtroExtra;
};

struct ItemParam {
    std::string alias;
    std::string caption;
    std::string hint;
    // Empty: taken from the dictionary entry, else Texto.
    std::optional<TipoItemParam> tipo;
    // The dictionary entry that gives caption, kind, value list, size and lookup where the item leaves them
    // empty.
    std::string dicionario;
    // The text the item starts with.
    std::string padrao;
    // The text LimparParamsINI puts back; empty: the default.
    std::optional<std::string> reset;
    bool requerido = false;
    bool visivel = true;
    bool habilitado = true;
    // False keeps the item out of the saved values (outputs, values a caller hands over).
    bool salvar = true;
    RegrasCampo regras;
    ConsultaParam consulta;
    // A single code (Inteiro) that must name a row its lookup offers when the run starts. Empty: on when the
    // dictionary entry brings the lookup; false only for a value that may lie outside the register (a bound
    // of a range, a code that stands for all).
    std::optional<bool> conferirConsulta;
    // File items: "Texto (*.txt)|*.txt|Todos (*.*)|*.*".
    std::string filtroArquivo;
    // "Caption=valor;Caption2=valor2" (see the header comment for the grouped check list).
    std::string listaValores;
    // Layout hints: the group the item is shown in and its row and column there; the position orders the
    // items of the panel on screen (0 keeps the order of declaration).
    std::string grupoNome;
    int grupoLinha = 0;
    int grupoColuna = 0;
    int posicao = 0;
};

// One entry of an item's value list.
struct OpcaoParam {
    std::string caption;
    std::string valor;
    // A heading of a grouped check list: shown, never checked.
    bool titulo = false;
};

class TnpqParamItem {
public:
    // Resolves the dictionary entry; an unknown entry or an empty alias raises ENError. The panel is told of
    // every value change.
    TnpqParamItem(ItemParam declaracao, TnpqPowerParam* painel = nullptr);
    TnpqParamItem(const TnpqParamItem&) = delete;
    TnpqParamItem& operator=(const TnpqParamItem&) = delete;

    const std::string& Alias() const { return d_.alias; }
    const std::string& Caption() const { return d_.caption; }
    void SetCaption(std::string caption) { d_.caption = std::move(caption); }
    const std::string& Hint() const { return d_.hint; }
    void SetHint(std::string hint) { d_.hint = std::move(hint); }
    TipoItemParam Tipo() const { return *d_.tipo; }
    const std::string& Dicionario() const { return d_.dicionario; }
    // Characters or digits the dictionary allows; 0 when open.
    int Tamanho() const { return tamanho_; }
    const std::string& Padrao() const { return d_.padrao; }
    // What LimparParamsINI puts back.
    const std::string& ValorReset() const { return d_.reset ? *d_.reset : d_.padrao; }
    bool Requerido() const { return d_.requerido; }
    void SetRequerido(bool v) { d_.requerido = v; }
    bool Visivel() const { return d_.visivel; }
    void SetVisivel(bool v) { d_.visivel = v; }
    bool Habilitado() const { return d_.habilitado; }
    void SetHabilitado(bool v) { d_.habilitado = v; }
    // Kept in the saved values: not hidden (kind Oculto or declared invisible) and not opted out.
    bool Salvavel() const;
    const RegrasCampo& Regras() const { return d_.regras; }
    const ConsultaParam& Consulta() const { return d_.consulta; }
    bool ConferirConsulta() const { return d_.conferirConsulta.value_or(false); }
    // The lookup's extra condition, when it depends on the process's own state.
    void SetFiltroExtra(std::function<std::string()> filtro) { d_.consulta.filtroExtra = std::move(filtro); }
    // `base` with the lookup's extra condition appended as " and (cond)" (just the condition when `base` is
    // empty).
    std::string FiltroConsulta(std::string_view base = {}) const;
    const std::string& FiltroArquivo() const { return d_.filtroArquivo; }
    std::vector<OpcaoParam> Opcoes() const;
    const std::string& GrupoNome() const { return d_.grupoNome; }
    int GrupoLinha() const { return d_.grupoLinha; }
    int GrupoColuna() const { return d_.grupoColuna; }
    int Posicao() const { return d_.posicao; }
    // Set by the rules; empty when none applies.
    const std::string& Mascara() const { return mascara_; }
    void SetMascara(std::string mascara) { mascara_ = std::move(mascara); }
    const std::string& Estilo() const { return estilo_; }
    void SetEstilo(std::string estilo) { estilo_ = std::move(estilo); }

    // The declaration as resolved (dictionary applied), current flags and texts included.
    const ItemParam& Declaracao() const { return d_; }

    // ---- Value ----
    const std::string& GetAsString() const { return valor_; }
    bool Vazio() const;
    std::int64_t GetAsInt64() const;
    int GetAsInteger() const;
    Decimal GetAsDecimal() const;
    Decimal GetAsFloat() const { return GetAsDecimal(); }
    Data GetAsDate() const;
    // The date the text holds, by the item's kind; nullopt when it holds none.
    std::optional<Data> TentarData() const;
    bool GetAsBool() const;
    // The check list's values; empty items skipped.
    std::vector<std::string> Marcados() const;
    // Typed by kind (numbers, dates), null when empty: what the rules read.
    Variant GetAsVariant() const;

    // Raises EnParam naming the item on a text its kind cannot read (a number, a date, yes/no), on an
    // inclusion text outside its grammar and on a heading checked in a grouped check list; the value stays as
    // it was. The panel re-applies its rules after every call.
    void SetValue(std::string texto);
    void SetAsString(std::string texto) { SetValue(std::move(texto)); }
    void SetAsInteger(std::int64_t valor);
    // By kind: "dd/mm/yyyy", "mm/yyyy", "yyyy"; the zero date empties the item.
    void SetAsDate(Data data);

private:
    // Raises EnParam when the text cannot be the item's value.
    void Validar(const std::string& texto) const;

    ItemParam d_;
    TnpqPowerParam* painel_;
    std::string valor_;
    int tamanho_ = 0;
    bool textoNoDicionario_ = false;
    bool ocultoNaDeclaracao_ = false;
    std::string mascara_;
    std::string estilo_;
};

} // namespace fw
