/*
 * Moves a dataset's rows out to XML, JSON or separated text, and back in from XML and JSON.
 * Loading has two stages: a reader turns the source into a Pacote of field definitions and
 * converted values, throwing through Invalido at the first problem; then Carregar fits the
 * dataset's fields to it and appends the rows while a CargaSemEventos holds the handlers and
 * checks off. Because the source is checked first, a malformed one leaves the dataset alone. Text
 * values from both formats pass through ValorDoTexto. The separated text is output only, and its
 * variants all go through EscreverTXT.
 */
#include "framework/data/ArquivosCDS.h"

#include "framework/base/Arquivos.h"
#include "framework/base/CelulaCsv.h"
#include "framework/base/Formato.h"
#include "framework/base/Hash.h"
#include "framework/base/Json.h"
#include "framework/base/Texto.h"
#include "framework/data/ConversaoCampo.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fmt/format.h>
#include <fstream>
#include <pugixml.hpp>
#include <span>
#include <sstream>
#include <utility>

namespace fw {

namespace {

using nlohmann::json;

std::string NomeTipo(TipoCampo t) {
    return std::string(NomeTipoCampo(t));
}

// A stored field as a file describes it.
struct DefCampo {
    std::string nome;
    TipoCampo tipo = TipoCampo::String;
    // 0 and -1 are also what the readers fill in when the source leaves out `tamanho` or `escala`;
    // a negative scale makes the conversion keep a decimal's own places.
    int tamanho = 0;
    int escala = -1;
};

// A file read and checked as a whole before the dataset is touched: its fields and its rows, each value
// already converted to its field's type.
struct Pacote {
    std::vector<DefCampo> campos;
    // Each row holds one value per entry of `campos`, in the same order; Carregar indexes both by
    // the same position without checking again.
    std::vector<std::vector<Variant>> linhas;
};

// `origem` says what was being read ("Arquivo x inválido").
[[noreturn]] void Invalido(const std::string& origem, std::string_view problema) {
    throw ENError(fmt::format("{}: {}", origem, problema));
}

// The pointers refer to the dataset's own fields, so they read whatever row the cursor is on, and
// they must not outlive a change to the field list.
std::vector<TnField*> CamposGravados(TnClientDataSet& ds) {
    std::vector<TnField*> campos;
    for (auto& f : ds.Fields())
        if (!f.Calculado()) campos.push_back(&f);
    return campos;
}

// ---- Values as text ----

std::string TextoCanonico(const Variant& v) {
    // Raw bytes cannot stand in an XML attribute, so a blob goes out as base64 and ValorDeTexto
    // decodes it on the way back.
    if (const auto* b = v.Get<Bytes>()) return Base64Encode(std::span<const std::uint8_t>(*b));
    return v.AsString();
}

// Despite the name it also reads doubles. The whole text must be the number: "12" gives 12, while
// "12a", " 12", an empty text and a number too large for T all give nullopt.
template <class T> std::optional<T> LerNumeroInteiro(std::string_view s) {
    T v{};
    const auto [fim, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops at the first character it cannot use without reporting an error, so the end
    // position has to be compared too; "12a" stops at the "a".
    if (ec != std::errc() || fim != s.data() + s.size()) return std::nullopt;
    return v;
}

// What a canonical text stands for in a field of the type; nullopt when it is not such a value.
std::optional<Variant> ValorDeTexto(const std::string& texto, TipoCampo tipo) {
    switch (tipo) {
    case TipoCampo::Smallint:
    case TipoCampo::Integer:
    case TipoCampo::Largeint:
        // Integers are read as 64 bits whatever the field's size. The narrower range is applied
        // afterwards by ConverterValor: "40000" passes here for a Smallint and is refused there.
        if (auto i = LerNumeroInteiro<std::int64_t>(texto)) return Variant(static_cast<long long>(*i));
        return std::nullopt;
    case TipoCampo::Float:
        if (auto d = LerNumeroInteiro<double>(texto)) return Variant(*d);
        return std::nullopt;
    case TipoCampo::Currency:
    case TipoCampo::BCD:
    case TipoCampo::FMTBcd:
        if (auto d = Decimal::TryParse(texto)) return Variant(*d);
        return std::nullopt;
    case TipoCampo::Date:
        if (auto d = Data::TryParse(texto)) return Variant(*d);
        return std::nullopt;
    case TipoCampo::DateTime:
        if (auto d = DataHora::TryParse(texto)) return Variant(*d);
        return std::nullopt;
    case TipoCampo::Boolean:
        // Just the two canonical forms are taken; "true" or "S" is refused rather than
        // interpreted.
        if (texto == "1" || texto == "0") return Variant(texto == "1");
        return std::nullopt;
    case TipoCampo::Blob:
        // The decoding error becomes nullopt like the other cases, so that ValorDoTexto can report
        // it with the record and the field.
        try {
            return Variant(Base64Decode(texto));
        } catch (const ENError&) {
            return std::nullopt;
        }
    default:
        // String, Memo, Time and the unknown type keep the text as it came, an empty text
        // included.
        return Variant(texto);
    }
}

// The value in the field's type; a value that does not fit is the file's fault.
Variant ConverterValor(const Variant& v, const DefCampo& def, const std::string& origem,
                       std::size_t registro) {
    // The error text of the conversion is wrapped with the record and field, since by itself it
    // does not say where in the source the value was.
    try {
        return ConverterParaCampo(v, def.tipo, def.escala, def.nome);
    } catch (const ENError& e) {
        Invalido(origem, fmt::format("registro {}, campo {}: {}", registro, def.nome, e.what()));
    }
}

// Reads in two steps: ValorDeTexto accepts canonical text strictly, then ConverterValor applies
// the field's range and scale. Invalido does not return, so `v` holds a value by the time it is
// dereferenced.
Variant ValorDoTexto(const std::string& texto, const DefCampo& def, const std::string& origem,
                     std::size_t registro) {
    auto v = ValorDeTexto(texto, def.tipo);
    if (!v)
        Invalido(origem, fmt::format("registro {}, campo {}: \"{}\" não é um valor {}", registro, def.nome,
                                     CortarUTF8(texto, 60), NomeTipo(def.tipo)));
    return ConverterValor(*v, def, origem, registro);
}

// ---- Field definitions ----

DefCampo NovaDefinicao(std::string nome, std::string_view tipo, int tamanho, int escala,
                       const std::string& origem) {
    // A FIELD without the `nome` attribute also ends up here, because pugixml gives an empty text
    // for a missing attribute.
    if (nome.empty()) Invalido(origem, "campo sem nome");
    auto t = TipoCampoDoNome(tipo);
    if (!t) Invalido(origem, fmt::format("o campo {} tem o tipo desconhecido \"{}\"", nome, tipo));
    return {std::move(nome), *t, tamanho, escala};
}

// Compares each name with the ones before it, ignoring case, so "Codigo" and "CODIGO" clash.
// IndiceDoCampo depends on this: with two equal names, the field a value went to would depend on
// the guess.
void VerificarDefinicoes(const std::vector<DefCampo>& campos, const std::string& origem) {
    if (campos.empty()) Invalido(origem, "nenhum campo definido");
    for (std::size_t i = 0; i < campos.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (MesmoTexto(campos[i].nome, campos[j].nome))
                Invalido(origem, fmt::format("o campo {} aparece mais de uma vez", campos[i].nome));
}

// The index of the field named so (ASCII case ignored), trying `palpite` first since values come in field
// order; nullopt when there is none.
std::optional<std::size_t> IndiceDoCampo(const std::vector<DefCampo>& campos, std::string_view nome,
                                         std::size_t palpite) {
    // The guess may be one past the last field, hence the range check. When a null value was left
    // out of the row the guess misses, and the full search below finds the field.
    if (palpite < campos.size() && MesmoTexto(campos[palpite].nome, nome)) return palpite;
    for (std::size_t i = 0; i < campos.size(); ++i)
        if (MesmoTexto(campos[i].nome, nome)) return i;
    return std::nullopt;
}

// ---- Loading into the dataset ----

void VerificarCampos(TnClientDataSet& ds, const std::vector<DefCampo>& campos, const std::string& origem) {
    // First direction: each field of the file must be a stored field here with the same type. Size
    // and scale are not compared, so a difference in them does not stop the load.
    for (const auto& c : campos) {
        const TnField* f = ds.FindField(c.nome);
        if (!f || f->Calculado())
            Invalido(origem, fmt::format("o campo {} não existe no dataset {}", c.nome, ds.Nome()));
        if (f->Tipo() != c.tipo)
            Invalido(origem, fmt::format("o campo {} é {} no arquivo e {} no dataset {}", c.nome,
                                         NomeTipo(c.tipo), NomeTipo(f->Tipo()), ds.Nome()));
    }
    // Second direction: a stored field that the file lacks would otherwise get no value from it in
    // the loaded rows, with nothing to tell the user.
    for (const TnField* f : CamposGravados(ds)) {
        const bool noArquivo = std::any_of(campos.begin(), campos.end(),
                                           [&](const DefCampo& c) { return MesmoTexto(c.nome, f->Nome()); });
        if (!noArquivo)
            Invalido(origem,
                     fmt::format("o campo {} do dataset {} não está no arquivo", f->Nome(), ds.Nome()));
    }
}

// Gives the dataset the file's fields (or checks its own against them) and opens it empty. The fields
// that receive each position of the file's rows.
std::vector<TnField*> PrepararDestino(TnClientDataSet& ds, const std::vector<DefCampo>& campos,
                                      const std::string& origem) {
    // With no stored fields, a name found in the dataset can belong only to a calculated field.
    // The names are all checked before Close, so a clash leaves the dataset as it was.
    if (CamposGravados(ds).empty()) {
        for (const auto& c : campos)
            if (ds.FindField(c.nome))
                Invalido(origem,
                         fmt::format("o campo {} já é um campo calculado do dataset {}", c.nome, ds.Nome()));
        ds.Close();
        for (const auto& c : campos)
            ds.AddField(c.nome, c.tipo, c.tamanho, c.escala);
        ds.CreateDataSet();
    } else {
        // Must come before the rows are emptied: it throws on a mismatch, and the current rows
        // then survive.
        VerificarCampos(ds, campos, origem);
        if (ds.Active())
            ds.EmptyDataSet();
        else
            ds.CreateDataSet();
    }
    // Looked up after the fields exist, in the package's order, so `destino[i]` receives position
    // i of each row even when the dataset orders its fields differently.
    std::vector<TnField*> destino;
    destino.reserve(campos.size());
    for (const auto& c : campos)
        destino.push_back(&ds.FieldByName(c.nome));
    return destino;
}

// Loaded rows are not edits: while they come in, the screen's handlers, the read-only and required checks
// and the change log stay out of the way. Everything is put back on leaving.
class CargaSemEventos {
public:
    // Saves the current state and switches it off; the destructor puts it back, also when the load
    // throws. The field list must not change in between, because pointers to the fields are kept.
    explicit CargaSemEventos(TnClientDataSet& ds) : ds_(ds), logChanges_(ds.LogChanges()) {
        ds_.DisableControls();
        ds_.LogChanges(false);
        // Walks the Evento values from 0 up to OnCalcFields, swapping each handler for none and
        // keeping the one SetEvento returns. An event numbered after OnCalcFields would stay
        // active during the load.
        for (std::size_t e = 0; e < eventos_.size(); ++e)
            eventos_[e] = ds_.SetEvento(static_cast<Evento>(e), nullptr);
        for (auto& f : ds_.Fields()) {
            // The read-only and required flags are copied before the two calls below clear them,
            // while the handlers are taken out of the field by the same call that clears them.
            campos_.push_back(
                {&f, f.ReadOnly(), f.Required(), f.SetOnChange(nullptr), f.SetOnValidate(nullptr)});
            f.SetReadOnly(false);
            f.SetRequired(false);
        }
    }
    // Controls are enabled last, when handlers, flags and change log are back in place. The catch
    // is needed because an exception leaving a destructor ends the program.
    ~CargaSemEventos() {
        for (auto& c : campos_) {
            c.campo->SetReadOnly(c.readOnly);
            c.campo->SetRequired(c.required);
            c.campo->SetOnChange(std::move(c.onChange));
            c.campo->SetOnValidate(std::move(c.onValidate));
        }
        for (std::size_t e = 0; e < eventos_.size(); ++e)
            ds_.SetEvento(static_cast<Evento>(e), std::move(eventos_[e]));
        ds_.LogChanges(logChanges_);
        try {
            ds_.EnableControls();
        } catch (...) {
            // The caller moves to the first row next, which tells the views again.
        }
    }
    // A copy would restore the same state a second time, with handlers already moved away.
    CargaSemEventos(const CargaSemEventos&) = delete;
    CargaSemEventos& operator=(const CargaSemEventos&) = delete;

private:
    struct EstadoCampo {
        TnField* campo;
        bool readOnly;
        bool required;
        TnField::EventoCampo onChange;
        TnField::EventoCampo onValidate;
    };

    TnClientDataSet& ds_;
    bool logChanges_;
    // One slot per event, indexed by the event's own number; the size counts on OnCalcFields being
    // the last one.
    std::array<TnClientDataSet::EventoDataSet, static_cast<std::size_t>(Evento::OnCalcFields) + 1> eventos_;
    std::vector<EstadoCampo> campos_;
};

// The dataset's rows become the package's; on failure it is left empty.
void Carregar(TnClientDataSet& ds, const Pacote& pacote, const std::string& origem) {
    // Done before the guard is created, so that fields added here are among those whose flags and
    // handlers it saves.
    const auto destino = PrepararDestino(ds, pacote.campos, origem);
    {
        // The inner block ends the guard before the move to the first row, so that move happens
        // with the handlers and the controls back.
        CargaSemEventos carga(ds);
        try {
            for (const auto& linha : pacote.linhas) {
                ds.Append();
                // The readers ensure that each row has as many values as there are fields, which
                // keeps `linha[i]` in range.
                for (std::size_t i = 0; i < destino.size(); ++i)
                    destino[i]->SetValue(linha[i]);
                ds.Post();
            }
        } catch (...) {
            // The row being filled is abandoned first, then the rows already posted are removed,
            // both while the guard still holds the events off. The original error goes on to the
            // caller.
            ds.Cancel();
            ds.EmptyDataSet();
            throw;
        }
    }
    ds.First();
}

// ---- XML ----

// Field names become attributes of ROW: they must be XML names (no namespace colon).
bool EhNomeXml(std::string_view nome) {
    // Bytes from 0x80 up belong to multi-byte UTF-8 characters and are accepted without decoding,
    // so accented names pass. "VALOR_1" is accepted; "1VALOR" and "VALOR TOTAL" are not.
    auto inicial = [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
    };
    auto seguinte = [&](unsigned char c) {
        return inicial(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
    };
    // The empty test must come first, since front() on an empty view is undefined.
    if (nome.empty() || !inicial(static_cast<unsigned char>(nome.front()))) return false;
    return std::all_of(nome.begin() + 1, nome.end(),
                       [&](char c) { return seguinte(static_cast<unsigned char>(c)); });
}

// Binary mode hands pugixml the bytes untouched, so it can detect the encoding itself. An empty
// file is not an error here: it gives an empty text, which the XML parser then refuses.
std::string LerBytesArquivoCDS(const std::filesystem::path& arquivo) {
    std::ifstream in(arquivo, std::ios::binary);
    if (!in) throw ENError(fmt::format("Não foi possível abrir o arquivo {}", CaminhoParaUsuario(arquivo)));
    std::ostringstream conteudo;
    conteudo << in.rdbuf();
    if (in.bad()) throw ENError(fmt::format("Não foi possível ler o arquivo {}", arquivo.string()));
    return std::move(conteudo).str();
}

// Counts the line breaks before the offset and adds one: in "a\nb\nc", offset 4 has two breaks
// before it, so the line is 3. Offsets below zero or past the end are brought into range.
std::size_t LinhaDoDeslocamento(std::string_view texto, std::ptrdiff_t deslocamento) {
    const auto fim = static_cast<std::size_t>(std::max<std::ptrdiff_t>(deslocamento, 0));
    const auto trecho = texto.substr(0, std::min(fim, texto.size()));
    return static_cast<std::size_t>(std::count(trecho.begin(), trecho.end(), '\n')) + 1;
}

// Only a missing attribute takes the default; one that is present but empty or not a number is
// refused.
int AtributoInteiro(const pugi::xml_node& no, const char* nome, int padrao, const std::string& origem) {
    const auto atributo = no.attribute(nome);
    if (!atributo) return padrao;
    auto v = LerNumeroInteiro<int>(atributo.value());
    if (!v)
        Invalido(origem, fmt::format("FIELD {}: {}=\"{}\" não é um número", no.attribute("nome").value(),
                                     nome, atributo.value()));
    return *v;
}

std::vector<DefCampo> LerCamposXML(const pugi::xml_node& raiz, const std::string& origem) {
    // In pugixml a missing child is an empty node whose own children are empty too, so one test
    // covers METADATA and FIELDS.
    const auto fields = raiz.child("METADATA").child("FIELDS");
    if (!fields) Invalido(origem, "falta METADATA/FIELDS");
    std::vector<DefCampo> campos;
    // The order of the FIELD elements fixes the position of each value in the rows; other elements
    // are skipped.
    for (const auto& f : fields.children("FIELD"))
        campos.push_back(NovaDefinicao(f.attribute("nome").value(), f.attribute("tipo").value(),
                                       AtributoInteiro(f, "tamanho", 0, origem),
                                       AtributoInteiro(f, "escala", -1, origem), origem));
    VerificarDefinicoes(campos, origem);
    return campos;
}

std::vector<Variant> LerRow(const pugi::xml_node& row, const std::vector<DefCampo>& campos,
                            std::size_t registro, const std::string& origem) {
    // The values start out null, so a field whose attribute is missing from the ROW stays null,
    // matching how SalvarXML leaves nulls out.
    std::vector<Variant> valores(campos.size());
    std::vector<bool> lido(campos.size(), false);
    std::size_t palpite = 0;
    for (const auto& a : row.attributes()) {
        const auto i = IndiceDoCampo(campos, a.name(), palpite);
        if (!i)
            Invalido(origem, fmt::format("registro {}: {} não é um campo do arquivo", registro, a.name()));
        // To XML, "CODIGO" and "codigo" are two attributes, but both name the same field here;
        // without `lido` the second would silently replace the first.
        if (lido[*i]) Invalido(origem, fmt::format("registro {}: o campo {} se repete", registro, a.name()));
        lido[*i] = true;
        valores[*i] = ValorDoTexto(a.value(), campos[*i], origem, registro);
        // SalvarXML writes attributes in field order, so the next attribute is most likely the
        // next field.
        palpite = *i + 1;
    }
    return valores;
}

Pacote LerPacoteXML(const std::filesystem::path& arquivo, const std::string& origem) {
    // load_buffer parses a copy, so these bytes stay intact for working out the line of a syntax
    // error.
    const std::string bytes = LerBytesArquivoCDS(arquivo);
    pugi::xml_document doc;
    // pugixml expands only the five predefined entities and character references: entities a DOCTYPE
    // declares, external ones included, are never resolved, so the file cannot pull in other files.
    const auto resultado =
        doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
    if (!resultado)
        Invalido(origem, fmt::format("linha {}: {}", LinhaDoDeslocamento(bytes, resultado.offset),
                                     resultado.description()));
    const auto raiz = doc.document_element();
    if (std::string_view(raiz.name()) != "DATAPACKET")
        Invalido(origem, fmt::format("o elemento principal é <{}> e não <DATAPACKET>", raiz.name()));
    // A missing Version reads as an empty text and is refused as well.
    if (std::string_view versao = raiz.attribute("Version").value(); versao != "1")
        Invalido(origem, fmt::format("versão \"{}\" não suportada", versao));
    Pacote pacote;
    pacote.campos = LerCamposXML(raiz, origem);
    const auto rowdata = raiz.child("ROWDATA");
    // The element must be there even for a dataset without rows; an empty ROWDATA is valid and
    // loads none.
    if (!rowdata) Invalido(origem, "falta ROWDATA");
    std::size_t registro = 0;
    for (const auto& row : rowdata.children("ROW"))
        pacote.linhas.push_back(LerRow(row, pacote.campos, ++registro, origem));
    return pacote;
}

// ---- JSON ----

int InteiroJson(const json& def, const char* chave, int padrao, const std::string& origem) {
    // An absent key takes the default, but an explicit null or a fraction is refused.
    const auto it = def.find(chave);
    if (it == def.end()) return padrao;
    if (!it->is_number_integer())
        Invalido(origem, fmt::format("\"{}\" de um campo não é um número inteiro", chave));
    return it->get<int>();
}

DefCampo DefinicaoJson(const json& def, const std::string& origem) {
    if (!def.is_object()) Invalido(origem, "um item de \"campos\" não é um objeto");
    const auto nome = def.find("nome");
    const auto tipo = def.find("tipo");
    // The type tests must precede the reads further down, because nlohmann's get throws its own
    // exception, not an ENError, on a value of another type.
    if (nome == def.end() || !nome->is_string() || tipo == def.end() || !tipo->is_string())
        Invalido(origem, "um campo sem \"nome\" ou \"tipo\"");
    return NovaDefinicao(nome->get<std::string>(), tipo->get_ref<const std::string&>(),
                         InteiroJson(def, "tamanho", 0, origem), InteiroJson(def, "escala", -1, origem),
                         origem);
}

Variant ValorJson(const json& v, const DefCampo& def, std::size_t registro, const std::string& origem) {
    if (v.is_null()) return {};
    // Strings follow the same strict rules as XML attributes, so dates, base64 blobs and decimals
    // written as text are read alike in both formats.
    if (v.is_string()) return ValorDoTexto(v.get_ref<const std::string&>(), def, origem, registro);
    if (v.is_object() || v.is_array())
        Invalido(origem, fmt::format("registro {}, campo {}: o valor não é simples", registro, def.nome));
    // A number goes straight to a double: through a Decimal it could fall out of range.
    if (v.is_number() && def.tipo == TipoCampo::Float)
        return ConverterValor(v.get<double>(), def, origem, registro);
    // What is left, such as booleans and numbers for the other types, relies on the field
    // conversion; a fractional number for an integer field is rounded there, not refused.
    return ConverterValor(JsonParaVariant(v), def, origem, registro);
}

Pacote LerPacoteJson(const json& doc, const std::string& origem) {
    if (!doc.is_object()) Invalido(origem, "o documento não é um objeto");
    const auto campos = doc.find("campos");
    if (campos == doc.end() || !campos->is_array()) Invalido(origem, "falta a lista \"campos\"");
    const auto linhas = doc.find("linhas");
    if (linhas == doc.end() || !linhas->is_array()) Invalido(origem, "falta a lista \"linhas\"");
    Pacote pacote;
    for (const auto& def : *campos)
        pacote.campos.push_back(DefinicaoJson(def, origem));
    VerificarDefinicoes(pacote.campos, origem);
    std::size_t registro = 0;
    for (const auto& linha : *linhas) {
        ++registro;
        // Values are matched by position alone, so a null has to be written out; a row that is
        // short or long by one value is refused instead of shifting the others.
        if (!linha.is_array() || linha.size() != pacote.campos.size())
            Invalido(origem, fmt::format("registro {}: esperada uma lista de {} valores", registro,
                                         pacote.campos.size()));
        std::vector<Variant> valores;
        valores.reserve(linha.size());
        for (std::size_t i = 0; i < linha.size(); ++i)
            valores.push_back(ValorJson(linha[i], pacote.campos[i], registro, origem));
        pacote.linhas.push_back(std::move(valores));
    }
    return pacote;
}

} // namespace

// ---- Text ----

std::string TextoDecimalCsv(const Decimal& valor, int escala) {
    // A scale of 2 writes 1350 as "1350,00"; a negative one falls through to the format without
    // fixed places.
    if (escala >= 0 && escala <= Decimal::kMaxScale) return valor.ToStringBR(escala, false);
    return FormatFloat("", valor);
}

std::string TextoCampoCsv(const TnField& campo) {
    const auto tipo = campo.Tipo();
    if (tipo != TipoCampo::Currency && tipo != TipoCampo::BCD && tipo != TipoCampo::FMTBcd)
        return campo.Text();
    const auto valor = campo.Value();
    // A null still goes through Text(), so that a handler can supply a text for it.
    if (valor.IsNull()) return campo.Text();
    const Decimal decimal = valor.AsDecimal();
    // Without a handler the field's text is the plain one, which the CSV writes at the field's scale.
    if (campo.TemTextoProprio()) {
        auto texto = campo.Text();
        // A handler may leave some values alone. If it returns the plain text, such as "1350,5",
        // the amount is still written at the field's scale, "1350,50" for two places; a different
        // text is kept.
        if (texto != decimal.ToStringBR(-1, false)) return texto;
    }
    return TextoDecimalCsv(decimal, campo.Escala());
}

void SalvarXML(TnClientDataSet& ds, const std::filesystem::path& arquivo) {
    const auto campos = CamposGravados(ds);
    // Checked before anything is built, so an unsuitable name leaves an existing file untouched.
    for (const TnField* f : campos)
        if (!EhNomeXml(f->Nome()))
            throw ENError(fmt::format(
                "O campo {} não pode ser gravado em XML: o nome não serve como atributo", f->Nome()));
    pugi::xml_document doc;
    auto declaracao = doc.append_child(pugi::node_declaration);
    declaracao.append_attribute("version") = "1.0";
    declaracao.append_attribute("encoding") = "UTF-8";
    auto raiz = doc.append_child("DATAPACKET");
    // Must match the version that LerPacoteXML accepts, or saved files would no longer load.
    raiz.append_attribute("Version") = "1";
    auto fields = raiz.append_child("METADATA").append_child("FIELDS");
    for (const TnField* f : campos) {
        auto field = fields.append_child("FIELD");
        field.append_attribute("nome") = f->Nome().c_str();
        field.append_attribute("tipo") = NomeTipo(f->Tipo()).c_str();
        field.append_attribute("tamanho") = f->Tamanho();
        field.append_attribute("escala") = f->Escala();
    }
    auto rowdata = raiz.append_child("ROWDATA");
    ds.ForEach([&](TnClientDataSet&) {
        auto row = rowdata.append_child("ROW");
        for (const TnField* f : campos) {
            const Variant v = f->Value();
            // Leaving the attribute out keeps null apart from an empty text, which is written as
            // an empty attribute.
            if (v.IsNull()) continue;
            const std::string texto = TextoCanonico(v);
            row.append_attribute(f->Nome().c_str()).set_value(texto.c_str(), texto.size());
        }
    });
    // The whole document is built in memory before the file is written, so an error while reading
    // the rows cannot leave half a file.
    std::ostringstream saida;
    doc.save(saida, "  ", pugi::format_indent, pugi::encoding_utf8);
    GravarConteudoEmArquivo(arquivo, saida.str());
}

// The package is read in full as an argument, before Carregar starts, so a malformed file throws
// while the dataset is still untouched. `origem` opens the message of each refusal.
void CarregarXML(TnClientDataSet& ds, const std::filesystem::path& arquivo) {
    const std::string origem = fmt::format("Arquivo {} inválido", arquivo.string());
    Carregar(ds, LerPacoteXML(arquivo, origem), origem);
}

json ParaJson(TnClientDataSet& ds) {
    const auto campos = CamposGravados(ds);
    json defs = json::array();
    for (const TnField* f : campos)
        defs.push_back({{"nome", f->Nome()},
                        {"tipo", NomeTipo(f->Tipo())},
                        {"tamanho", f->Tamanho()},
                        {"escala", f->Escala()}});
    json linhas = json::array();
    // A row gets one value per stored field, nulls included, since LerPacoteJson requires that
    // exact count.
    ds.ForEach([&](TnClientDataSet&) {
        json linha = json::array();
        for (const TnField* f : campos)
            linha.push_back(VariantParaJson(f->Value()));
        linhas.push_back(std::move(linha));
    });
    // nlohmann::json turns a braced list of pairs that begin with a string into an object, not
    // into an array of arrays.
    return {{"campos", std::move(defs)}, {"linhas", std::move(linhas)}};
}

void DeJson(TnClientDataSet& ds, const json& doc) {
    const std::string origem = "JSON de dataset inválido";
    Carregar(ds, LerPacoteJson(doc, origem), origem);
}

void EscreverTXT(TnClientDataSet& ds, const std::function<void(std::string_view)>& parte, char separador,
                 bool cabecalho) {
    constexpr std::size_t kTamanhoParte = 64 * 1024;
    // Calculated fields are included here, unlike in the XML and JSON forms.
    const auto campos = ds.Fields();
    std::string texto;
    texto.reserve(kTamanhoParte + 4096);
    // The header and the rows share this function, so field names are quoted by the same rules as
    // values.
    auto gravarLinha = [&](auto&& valorDe) {
        for (std::size_t i = 0; i < campos.size(); ++i) {
            if (i > 0) texto += separador;
            AcrescentarCelulaCsv(texto, valorDe(campos[i]), separador);
        }
        texto += "\r\n";
        // Tested once per finished line, which is why a part ends at a line end and may exceed the
        // limit: 65000 bytes plus a line of 900 go out together as 65900. The buffer is reused
        // right afterwards, so `parte` must use the text during the call.
        if (texto.size() >= kTamanhoParte) {
            parte(texto);
            texto.clear();
        }
    };
    if (cabecalho) gravarLinha([](const TnField& f) { return f.Nome(); });
    ds.ForEach([&](TnClientDataSet&) { gravarLinha([](const TnField& f) { return TextoCampoCsv(f); }); });
    // Hands over the remainder. With no header and no rows, `parte` is not called at all.
    if (!texto.empty()) parte(texto);
}

std::string TextoTXT(TnClientDataSet& ds, char separador, bool cabecalho) {
    std::string texto;
    EscreverTXT(
        ds, [&](std::string_view parte) { texto += parte; }, separador, cabecalho);
    return texto;
}

void GravarTXT(TnClientDataSet& ds, const std::filesystem::path& arquivo, char separador, bool cabecalho,
               Codificacao cod) {
    // The file writer supplies the function that receives the parts and applies `cod`; EscreverTXT
    // does not deal with encodings.
    GravarArquivoEmPartes(
        arquivo,
        [&](const std::function<void(std::string_view)>& gravar) {
            EscreverTXT(ds, gravar, separador, cabecalho);
        },
        cod);
}

} // namespace fw
