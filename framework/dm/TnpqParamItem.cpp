/*
 * Implements one parameter of a panel, whose value is held as text and converted on each read. The
 * constructor completes the declaration from the dictionary, settles the kind and checks the
 * default. SetAsInteger and SetAsDate write through SetValue, which validates, normalizes, stores
 * and then tells the panel. Validation and the typed getters share the same Ler helpers, so a text
 * accepted for a typed kind is one its getter can read.
 */
#include "framework/dm/TnpqParamItem.h"

#include "framework/base/Texto.h"
#include "framework/data/Dicionario.h"
#include "framework/db/Filtros.h"
#include "framework/dm/TnpqPowerParam.h"
#include "framework/messages/Excecoes.h"

#include <algorithm>
#include <charconv>
#include <fmt/format.h>

namespace fw {

namespace {

bool EhDecimal(TipoCampo t) {
    return t == TipoCampo::Currency || t == TipoCampo::BCD || t == TipoCampo::FMTBcd;
}

// The first match wins: special names, then the control, multiple selection, a value list, and
// last the field type. An Integer field with a value list thus becomes a Combo, not an Inteiro.
TipoItemParam TipoDaDefinicao(const TnFieldDefinicao& def, std::string_view nome) {
    if (MesmoTexto(nome, "DICSIMNAO") || MesmoTexto(nome, "DICSIMNAOINT")) return TipoItemParam::SimNao;
    switch (def.controle) {
    case TipoControle::CheckBox:
        return TipoItemParam::SimNao;
    case TipoControle::ArquivoAbrir:
        return TipoItemParam::ArquivoAbrir;
    case TipoControle::ArquivoSalvar:
        return TipoItemParam::ArquivoSalvar;
    case TipoControle::Diretorio:
    case TipoControle::DiretorioAbrir:
        return TipoItemParam::Pasta;
    case TipoControle::Padrao:
        break;
    }
    if (def.multiSelecao) return TipoItemParam::Inclusao;
    if (!def.listaValores.empty()) return def.checkList ? TipoItemParam::CheckList : TipoItemParam::Combo;
    switch (def.tipo) {
    case TipoCampo::Date:
        // The formats are compared exactly, so another spelling of the same format gives a plain
        // Data item.
        if (def.displayFormat == "mm/yyyy") return TipoItemParam::MesAno;
        if (def.displayFormat == "yyyy") return TipoItemParam::Ano;
        return TipoItemParam::Data;
    case TipoCampo::DateTime:
        return TipoItemParam::DataHora;
    case TipoCampo::Smallint:
    case TipoCampo::Integer:
    case TipoCampo::Largeint:
        return TipoItemParam::Inteiro;
    case TipoCampo::Float:
        return TipoItemParam::Numero;
    case TipoCampo::Currency:
    case TipoCampo::BCD:
    case TipoCampo::FMTBcd:
        return TipoItemParam::Valor;
    case TipoCampo::Memo:
        return TipoItemParam::Memo;
    default:
        return TipoItemParam::Texto;
    }
}

std::optional<std::int64_t> LerInt64(std::string_view texto) {
    const auto t = Trim(texto);
    if (t.empty()) return std::nullopt;
    std::int64_t n = 0;
    const auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), n);
    if (erro == std::errc() && fim == t.data() + t.size()) return n;
    // Reached when the text overflows or is not wholly consumed as an integer; it gets a second
    // chance as a Decimal. An ENError from ToInt64 counts as "no number" rather than reaching the
    // caller.
    if (auto d = Decimal::TryParseAny(t)) {
        try {
            return d->ToInt64();
        } catch (const ENError&) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<Decimal> LerDecimal(std::string_view texto) {
    const auto t = Trim(texto);
    if (t.empty()) return std::nullopt;
    return Decimal::TryParseAny(t);
}

std::optional<bool> LerBool(std::string_view texto) {
    const auto t = Trim(texto);
    for (const char* sim : {"1", "S", "Sim", "T", "True"})
        if (MesmoTexto(t, sim)) return true;
    for (const char* nao : {"0", "N", "Não", "Nao", "F", "False"})
        if (MesmoTexto(t, nao)) return false;
    // Unknown or blank text is neither yes nor no, which lets GetAsBool turn to the default and
    // Validar refuse it.
    return std::nullopt;
}

// "mm/yyyy", "m/yyyy" or "yyyy-mm".
std::optional<Data> LerMesAno(std::string_view t) {
    const auto barra = t.find('/');
    const auto traco = t.find('-');
    std::optional<std::int64_t> mes, ano;
    // Exactly one slash is required: "03/2024" gives 1 March 2024, while "15/03/2024" is left for
    // the caller to parse as a full date. In the same way the dash form takes "2024-03" but not
    // "2024-03-15".
    if (barra != std::string_view::npos && t.find('/', barra + 1) == std::string_view::npos) {
        mes = LerInt64(t.substr(0, barra));
        ano = LerInt64(t.substr(barra + 1));
    } else if (traco == 4 && t.size() <= 7) {
        ano = LerInt64(t.substr(0, traco));
        mes = LerInt64(t.substr(traco + 1));
    }
    // The lower limit on the year keeps "03/24" from being read as the year 24.
    if (!mes || !ano || *ano < 1000) return std::nullopt;
    return Data::TryMake(static_cast<int>(*ano), static_cast<int>(*mes), 1);
}

// Reduces a text to the date its kind stands for: the first of the month for MesAno, 1 January for
// Ano, the date without its time for DataHora. Blank text gives no date.
std::optional<Data> LerDataDoTipo(TipoItemParam tipo, std::string_view texto) {
    const auto t = Trim(texto);
    if (t.empty()) return std::nullopt;
    if (tipo == TipoItemParam::MesAno) {
        if (auto d = LerMesAno(t)) return d;
        // A full date is accepted too and moved to the first of its month.
        if (auto d = Data::TryParse(t)) return d->PrimeiroDiaMes();
        return std::nullopt;
    }
    if (tipo == TipoItemParam::Ano) {
        if (t.size() == 4)
            if (auto ano = LerInt64(t)) return Data::TryMake(static_cast<int>(*ano), 1, 1);
        if (auto d = Data::TryParse(t)) return Data::TryMake(d->Ano(), 1, 1);
        return std::nullopt;
    }
    std::optional<Data> d;
    if (tipo == TipoItemParam::DataHora) {
        if (auto dh = DataHora::TryParse(t)) d = dh->GetData();
    }
    // A DataHora item whose text does not parse as date and time may still hold a plain date.
    if (!d) d = Data::TryParse(t);
    // A parsed but null date counts as no date, so validation refuses it and GetAsDate uses the
    // default.
    if (d && d->IsNull()) return std::nullopt;
    return d;
}

} // namespace

std::string_view NomeTipoItem(TipoItemParam tipo) {
    switch (tipo) {
    case TipoItemParam::Texto:
        return "texto";
    case TipoItemParam::Inteiro:
        return "inteiro";
    case TipoItemParam::Numero:
        return "numero";
    case TipoItemParam::Valor:
        return "valor";
    case TipoItemParam::Data:
        return "data";
    case TipoItemParam::DataHora:
        return "datahora";
    case TipoItemParam::MesAno:
        return "mesano";
    case TipoItemParam::Ano:
        return "ano";
    case TipoItemParam::Combo:
        return "combo";
    case TipoItemParam::SimNao:
        return "simnao";
    case TipoItemParam::CheckList:
        return "checklist";
    case TipoItemParam::CheckListAgrupado:
        return "checklistagrupado";
    case TipoItemParam::Inclusao:
        return "inclusao";
    case TipoItemParam::Memo:
        return "memo";
    case TipoItemParam::Oculto:
        return "oculto";
    case TipoItemParam::ArquivoAbrir:
        return "arquivoabrir";
    case TipoItemParam::ArquivoSalvar:
        return "arquivosalvar";
    case TipoItemParam::Pasta:
        return "pasta";
    }
    return "texto";
}

TnpqParamItem::TnpqParamItem(ItemParam declaracao, TnpqPowerParam* painel)
    : d_(std::move(declaracao)), painel_(painel) {
    if (Trim(d_.alias).empty()) throw ENError("Item de parâmetro sem alias");
    if (!d_.dicionario.empty()) {
        // What the declaration sets wins; the dictionary only fills the gaps.
        const auto& def = GetDefinicao(d_.dicionario);
        if (d_.caption.empty()) d_.caption = def.caption;
        if (d_.hint.empty()) d_.hint = def.hint;
        if (!d_.tipo) d_.tipo = TipoDaDefinicao(def, d_.dicionario);
        if (d_.listaValores.empty()) d_.listaValores = def.listaValores;
        // The class and its key and link fields are taken together: a declaration that names its
        // own class keeps its own fields, even empty ones, so that the two sources never mix.
        if (d_.consulta.classe.empty()) {
            d_.consulta.classe = def.classeConsulta;
            d_.consulta.camposChave = def.camposChave;
            d_.consulta.camposLigacao = def.camposLigacao;
        }
        if (!d_.conferirConsulta) d_.conferirConsulta = !def.classeConsulta.empty();
        tamanho_ = EhDecimal(def.tipo) ? def.precisao : def.tamanho;
        textoNoDicionario_ = def.tipo == TipoCampo::String || def.tipo == TipoCampo::Memo;
    }
    if (!d_.tipo) d_.tipo = TipoItemParam::Texto;
    if (*d_.tipo == TipoItemParam::Oculto) d_.visivel = false;
    // Remembers the visibility as declared, so that showing or hiding the item later does not
    // change what Salvavel answers.
    ocultoNaDeclaracao_ = !d_.visivel;
    // Must come after the kind and textoNoDicionario_ are settled, since Validar depends on both.
    // A bad default therefore throws at construction. The value is then set directly, without
    // notifying the panel.
    Validar(d_.padrao);
    valor_ = d_.padrao;
}

bool TnpqParamItem::Salvavel() const {
    return d_.salvar && !ocultoNaDeclaracao_;
}

std::string TnpqParamItem::FiltroConsulta(std::string_view base) const {
    // The extra filter is a callback evaluated on each call, so it can follow the current state of
    // other items.
    const auto extra = d_.consulta.filtroExtra ? Trim(d_.consulta.filtroExtra()) : std::string();
    if (extra.empty()) return std::string(base);
    if (Trim(base).empty()) return extra;
    // The parentheses keep an "or" inside the extra filter together: "A = 1" with "B = 2 or C = 3"
    // gives "A = 1 and (B = 2 or C = 3)".
    return fmt::format("{} and ({})", base, extra);
}

std::vector<OpcaoParam> TnpqParamItem::Opcoes() const {
    // A temporary definition is used only for its parser of value lists.
    TnFieldDefinicao lista;
    lista.listaValores = d_.listaValores;
    const bool agrupado = Tipo() == TipoItemParam::CheckListAgrupado;
    std::vector<OpcaoParam> opcoes;
    for (auto& [caption, valor] : lista.Valores()) {
        OpcaoParam opcao{caption, valor, false};
        if (agrupado) {
            // In a grouped list a star marks a choice and its absence a title: "Banks" is a
            // heading, "*Cash=1" the choice "Cash" with value "1". An empty caption counts as a
            // title, and testing for it first guards front().
            opcao.titulo = caption.empty() || caption.front() != '*';
            if (!opcao.titulo) {
                opcao.caption = Trim(std::string_view(caption).substr(1));
                // An entry without '=' is its own value, star and all.
                if (valor == caption) opcao.valor = opcao.caption;
            }
        }
        opcoes.push_back(std::move(opcao));
    }
    return opcoes;
}

namespace {

// What a text of a typed kind must read as; nullptr for the kinds that take any text.
const char* ErroDeTipoTnpqParamItem(TipoItemParam tipo, std::string_view texto) {
    switch (tipo) {
    case TipoItemParam::Inteiro:
        return LerInt64(texto) ? nullptr : "não é um número inteiro";
    case TipoItemParam::Numero:
    case TipoItemParam::Valor:
        return LerDecimal(texto) ? nullptr : "não é um número";
    case TipoItemParam::Data:
    case TipoItemParam::DataHora:
    case TipoItemParam::MesAno:
    case TipoItemParam::Ano:
        return LerDataDoTipo(tipo, texto) ? nullptr : "não é uma data válida";
    case TipoItemParam::SimNao:
        return LerBool(texto) ? nullptr : "deve ser 1 (sim) ou 0 (não)";
    default:
        return nullptr;
    }
}

} // namespace

void TnpqParamItem::Validar(const std::string& texto) const {
    const auto nome = d_.caption.empty() ? d_.alias : d_.caption;
    // A typed item refuses a text it cannot read rather than read it later as its default.
    if (!Trim(texto).empty())
        if (const auto* erro = ErroDeTipoTnpqParamItem(Tipo(), texto))
            throw EnParam(d_.alias, fmt::format("{}: \"{}\" {}", nome, texto, erro));
    // A trial parse whose result is dropped; it only turns a syntax error into an EnParam that
    // names the item. Without a text or memo field in the dictionary, the text is checked as a
    // numeric filter.
    if (Tipo() == TipoItemParam::Inclusao) {
        try {
            ParseIntervalo(texto, textoNoDicionario_ ? TipoFiltro::Texto : TipoFiltro::Numerico);
        } catch (const ENError& e) {
            throw EnParam(d_.alias, fmt::format("{}: {}", nome, e.what()));
        }
    }
    if (Tipo() == TipoItemParam::CheckListAgrupado) {
        const auto opcoes = Opcoes();
        for (const auto& parte : StrToStrArray(texto, ";")) {
            const auto valor = Trim(parte);
            const auto titulo = std::find_if(opcoes.begin(), opcoes.end(), [&](const OpcaoParam& o) {
                // Empty parts are ignored, so "1;;2" does not match a title whose value is empty.
                return o.titulo && !valor.empty() && o.valor == valor;
            });
            if (titulo != opcoes.end())
                throw EnParam(d_.alias, fmt::format("{}: \"{}\" é um título e não pode ser marcado", nome,
                                                    titulo->caption));
        }
    }
}

// ---- Value ----

bool TnpqParamItem::Vazio() const {
    return Trim(valor_).empty();
}

std::int64_t TnpqParamItem::GetAsInt64() const {
    // Blank or unreadable text falls back to the default, then to zero: with the default "5", an
    // emptied item still reads as 5.
    if (auto n = LerInt64(valor_)) return *n;
    return LerInt64(d_.padrao).value_or(0);
}

int TnpqParamItem::GetAsInteger() const {
    return static_cast<int>(GetAsInt64());
}

Decimal TnpqParamItem::GetAsDecimal() const {
    if (auto d = LerDecimal(valor_)) return *d;
    return LerDecimal(d_.padrao).value_or(Decimal());
}

std::optional<Data> TnpqParamItem::TentarData() const {
    // Unlike GetAsDate, this does not fall back to the default, so a caller can tell that the
    // current text holds no date.
    return LerDataDoTipo(Tipo(), valor_);
}

Data TnpqParamItem::GetAsDate() const {
    if (auto d = TentarData()) return *d;
    return LerDataDoTipo(Tipo(), d_.padrao).value_or(Data());
}

bool TnpqParamItem::GetAsBool() const {
    if (auto b = LerBool(valor_)) return *b;
    return LerBool(d_.padrao).value_or(false);
}

std::vector<std::string> TnpqParamItem::Marcados() const {
    std::vector<std::string> valores;
    // Blank parts are dropped: "1; 2;;" gives "1" and "2".
    for (const auto& parte : StrToStrArray(valor_, ";"))
        if (auto v = Trim(parte); !v.empty()) valores.push_back(std::move(v));
    return valores;
}

Variant TnpqParamItem::GetAsVariant() const {
    // A blank item gives an empty Variant and not its default, unlike the typed getters.
    if (Vazio()) return Variant();
    switch (Tipo()) {
    case TipoItemParam::Inteiro:
        if (auto n = LerInt64(valor_)) return Variant(*n);
        break;
    case TipoItemParam::Numero:
    case TipoItemParam::Valor:
        if (auto d = LerDecimal(valor_)) return Variant(*d);
        break;
    case TipoItemParam::Data:
    case TipoItemParam::MesAno:
    case TipoItemParam::Ano:
        if (auto d = TentarData()) return Variant(*d);
        break;
    case TipoItemParam::DataHora:
        // Parsed directly and not through TentarData, which would lose the time.
        if (auto d = DataHora::TryParse(Trim(valor_))) return Variant(*d);
        break;
    default:
        break;
    }
    // Text kinds, and typed ones whose text cannot be read, go out as the raw text.
    return Variant(valor_);
}

void TnpqParamItem::SetValue(std::string texto) {
    // Runs before anything is stored, so a refused text leaves the old value in place and the
    // panel untold.
    Validar(texto);
    // A yes/no item without its own value list keeps "1"/"0", the spelling of its default and of its readers,
    // whichever of "S", "Sim", "N", "Não"... the road gave (the browser's check box sends "S"/"N").
    if (Tipo() == TipoItemParam::SimNao && Opcoes().empty())
        if (const auto sim = LerBool(texto)) texto = *sim ? "1" : "0";
    // Compared after the normalization: "S" over a stored "1" is no change.
    const bool mudou = texto != valor_;
    valor_ = std::move(texto);
    // The panel is called even when nothing changed, with `mudou` false, and by then the item
    // already reads as the new value.
    if (painel_) painel_->ValorAlterado(*this, mudou);
}

void TnpqParamItem::SetAsInteger(std::int64_t valor) {
    SetValue(std::to_string(valor));
}

void TnpqParamItem::SetAsDate(Data data) {
    // A null date clears the item.
    if (data.IsNull()) return SetValue({});
    switch (Tipo()) {
    case TipoItemParam::MesAno:
        // Written in a form LerMesAno reads back: 15 March 2024 becomes "03/2024" and loses its
        // day.
        return SetValue(fmt::format("{:02}/{:04}", data.Mes(), data.Ano()));
    case TipoItemParam::Ano:
        return SetValue(fmt::format("{:04}", data.Ano()));
    case TipoItemParam::DataHora:
        return SetValue(DataHora(data).ToString());
    default:
        return SetValue(data.ToString());
    }
}

} // namespace fw
