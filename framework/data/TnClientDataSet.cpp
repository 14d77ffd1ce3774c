/*
 * Implements a dataset cursor: a view (visao_) of row ids over a column storage that several
 * datasets may share. Opening builds the storage, then Anexar registers this cursor with it and
 * builds the view from the order, the range and the filter. Edits stay in buffer_ until Post hands
 * them to the storage, whose notices (LinhaInserida, DepoisAlterarLinha and others) keep the view
 * and the cursor in step. Field reads go through ValorCampo, which picks the candidate row, the
 * edit or the cursor's row. Moves and changes of order or range first settle a pending edit with
 * CheckBrowseMode.
 */
#include "framework/data/TnClientDataSet.h"

#include "framework/base/Texto.h"
#include "framework/data/ConversaoCampo.h"
#include "framework/data/LinhaAcrescida.h"
#include "framework/db/Conexao.h"
#include "framework/messages/Excecoes.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fmt/format.h>

namespace fw {

namespace {

// Where r is in a view: the likely places (the cursor's row, then the row's own id, where a view of every row
// in natural order keeps it) are checked before a search.
std::optional<std::size_t> PosicaoNaVisaoCDS(const OrdemLinhas& ordem, const std::vector<LinhaId>& visao,
                                             std::size_t provavel, LinhaId r) {
    if (provavel < visao.size() && visao[provavel] == r) return provavel;
    if (r < visao.size() && visao[r] == r) return r;
    // A row the view does not hold gives no position, and the callers then leave the cursor where
    // it is.
    return ordem.Posicao(visao, r);
}

constexpr const char* kNaoEmEdicao = "Dataset não está em modo de edição";

bool EhNumericoInteiro(TipoCampo t) {
    return t == TipoCampo::Smallint || t == TipoCampo::Integer || t == TipoCampo::Largeint;
}

bool EhDecimal(TipoCampo t) {
    return t == TipoCampo::Currency || t == TipoCampo::BCD || t == TipoCampo::FMTBcd;
}

// A DefaultExpression that is a literal: 'text' (with '' for a quote), a number, True or False.
std::optional<Variant> LiteralPadrao(std::string_view expressao) {
    std::string t = Trim(expressao);
    if (t.size() >= 2 && t.front() == '\'' && t.back() == '\'') {
        std::string texto;
        // The outer quotes are left out, and a doubled quote is stored once and then skipped:
        // 'a''b' gives a'b. Looking at t[i + 1] stays in range, since the closing quote follows
        // the last character read.
        for (std::size_t i = 1; i + 1 < t.size(); ++i) {
            texto.push_back(t[i]);
            if (t[i] == '\'' && t[i + 1] == '\'') ++i;
        }
        return Variant(texto);
    }
    // A quoted '10' has already returned as text, so only a bare 10 becomes a decimal here.
    if (auto d = Decimal::TryParse(t)) return Variant(*d);
    if (MesmoTexto(t, "True")) return Variant(true);
    if (MesmoTexto(t, "False")) return Variant(false);
    // Not a literal: AplicarPadroes then leaves the field of the new row unset.
    return std::nullopt;
}

// How the loader reads one column of a query into a stored field.
enum class ModoCarga { Inteiro, Decimal, Texto, Data, Geral };

// The plan for one stored field, worked out once before the rows are read: which query column
// feeds it, which storage column takes it and by which way. It owns neither the column nor the
// field it points to.
struct LeitorColuna {
    std::size_t origem = 0;
    Coluna* destino = nullptr;
    ModoCarga modo = ModoCarga::Geral;
    const TnField* campo = nullptr;
};

// Reads n digits, "07" giving 7. Any other character, a sign or a space included, gives -1, which
// no run of digits can produce.
int DigitosData(const char* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9') return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// "yyyy-mm-dd", the form both databases give dates in; anything else goes the general way.
std::optional<Data> DataISO(std::string_view s) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
    int ano = DigitosData(s.data(), 4), mes = DigitosData(s.data() + 5, 2),
        dia = DigitosData(s.data() + 8, 2);
    if (ano < 0 || mes < 0 || dia < 0) return std::nullopt;
    return Data::TryMake(ano, mes, dia);
}

// A direct way needs the field and the query column to be of one family; a decimal field also
// takes an integer column. So a Currency field over an Integer column reads decimals, while an
// Integer field over a BCD column goes the general way, through ConverterParaCampo.
ModoCarga EscolherModo(TipoCampo campo, TipoCampo coluna) {
    if (EhNumericoInteiro(campo) && EhNumericoInteiro(coluna)) return ModoCarga::Inteiro;
    if (EhDecimal(campo) && (EhDecimal(coluna) || EhNumericoInteiro(coluna))) return ModoCarga::Decimal;
    if (EhTipoTexto(campo) && EhTipoTexto(coluna)) return ModoCarga::Texto;
    if (campo == TipoCampo::Date && coluna == TipoCampo::Date) return ModoCarga::Data;
    return ModoCarga::Geral;
}

// One value of the current row of the query into its column. A zero or empty value may be a null: only
// then is the driver asked.
void CarregarValor(Comando& cmd, const LeitorColuna& l) {
    const std::size_t i = l.origem;
    Coluna& col = *l.destino;
    switch (l.modo) {
    case ModoCarga::Inteiro: {
        std::int64_t v = cmd.GetInt64(i);
        if (v == 0 && cmd.IsNull(i))
            col.AcrescentarNulo();
        else
            col.AcrescentarInteiro(v);
        return;
    }
    case ModoCarga::Decimal: {
        Decimal d = cmd.GetDecimal(i);
        if (d.IsZero() && cmd.IsNull(i))
            col.AcrescentarNulo();
        else
            col.AcrescentarDecimal(d);
        return;
    }
    case ModoCarga::Texto: {
        std::string s = cmd.GetTexto(i);
        if (s.empty() && cmd.IsNull(i))
            col.AcrescentarNulo();
        else
            col.AcrescentarTexto(s);
        return;
    }
    case ModoCarga::Data: {
        std::string s = cmd.GetTexto(i);
        // The parse comes first, since a complete date cannot be a null. An empty text asks the
        // driver, and any other form, such as "2024-01-31 10:00:00" with its 19 characters, is
        // converted from the driver's Variant.
        if (auto d = DataISO(s))
            col.AcrescentarInteiro(d->Serial());
        else if (s.empty() && cmd.IsNull(i))
            col.AcrescentarNulo();
        else
            col.Acrescentar(ConverterParaCampo(cmd.Valor(i), TipoCampo::Date, -1, l.campo->Nome()));
        return;
    }
    case ModoCarga::Geral:
        col.Acrescentar(
            ConverterParaCampo(cmd.Valor(i), l.campo->Tipo(), l.campo->Escala(), l.campo->Nome()));
        return;
    }
}

// Names of a query's columns made unique the way the screens expect: CODIGO, CODIGO_1, CODIGO_2 ...
std::string NomeUnico(const std::string& nome, const std::function<bool(std::string_view)>& existe) {
    if (!existe(nome)) return nome;
    // With CODIGO and CODIGO_1 taken, n = 1 is refused and CODIGO_2 is returned. The caller's test
    // must also know the names handed out so far, or two columns of one query would get the same
    // name.
    for (int n = 1;; ++n) {
        std::string outro = fmt::format("{}_{}", nome, n);
        if (!existe(outro)) return outro;
    }
}

// Empty means null or a string of no characters. A value that is not a string, such as the number
// 0, is not empty.
bool TextoVazio(const Variant& v) {
    auto s = v.Get<std::string>();
    return v.IsNull() || (s && s->empty());
}

// One stored value appended to a column of the same field: numbers and texts in their stored form, the
// rest through a Variant.
void CopiarValorColuna(const Coluna& de, Coluna& para, LinhaId r) {
    if (de.Nulo(r)) {
        para.AcrescentarNulo();
        return;
    }
    // The stored form can be copied only when both columns keep values in the same form; when they
    // differ, Generico sends the value through the default branch, which reads and appends a
    // Variant.
    const auto forma = de.Forma() == para.Forma() ? de.Forma() : FormaColuna::Generico;
    switch (forma) {
    case FormaColuna::Inteiro:
        para.AcrescentarInteiro(de.ValorOrdem(r));
        break;
    case FormaColuna::Decimal:
        para.AcrescentarDecimal(de.LerDecimal(r));
        break;
    case FormaColuna::Texto:
        para.AcrescentarTexto(de.LerTexto(r));
        break;
    default:
        para.Acrescentar(de.Ler(r));
        break;
    }
}

} // namespace

// ---- Reading a row other than the current one (filters, copies) ----

// While alive, fields read row r from the storage (not the edit buffer), with its calculated fields.
class TnClientDataSet::LeituraCandidata {
public:
    // The previous candidate is kept so that readings nest: a filter handler that reads another
    // row gets its own row back afterwards. The calculated values are saved only when they are
    // about to be recomputed, which takes both a calculated field and an OnCalcFields handler.
    LeituraCandidata(TnClientDataSet& ds, LinhaId r) : ds_(ds), anterior_(ds.candidata_) {
        // Set before CalcularCampos, whose handler reads its fields through ValorCampo and must
        // find row r there.
        ds_.candidata_ = r;
        recalcular_ = ds_.qtdCalculados_ > 0 && ds_.eventos_[static_cast<std::size_t>(Evento::OnCalcFields)];
        if (recalcular_) {
            calculados_ = ds_.calculados_;
            ds_.CalcularCampos();
        }
    }
    // Runs also when a filter or its handler raises, so the dataset goes back to reading its own
    // row with that row's calculated values.
    ~LeituraCandidata() {
        ds_.candidata_ = anterior_;
        if (recalcular_) ds_.calculados_ = std::move(calculados_);
    }
    // Not copyable: a second destructor would restore the same state again, with the saved
    // calculated values already moved out.
    LeituraCandidata(const LeituraCandidata&) = delete;
    LeituraCandidata& operator=(const LeituraCandidata&) = delete;

private:
    TnClientDataSet& ds_;
    LinhaId anterior_;
    bool recalcular_ = false;
    std::vector<Variant> calculados_;
};

// What a filter expression reads its fields through. It gives whatever row the dataset is reading
// at the time, so a LeituraCandidata must be alive for it to mean a given row. An unknown name
// gives nullopt rather than an error.
class TnClientDataSet::AcessoLinha : public AcessoCampos {
public:
    explicit AcessoLinha(const TnClientDataSet& ds) : ds_(ds) {}
    std::optional<Variant> Valor(std::string_view campo) const override {
        const TnField* f = ds_.FindField(campo);
        if (!f) return std::nullopt;
        return f->Value();
    }

private:
    const TnClientDataSet& ds_;
};

namespace {

// Fixed-size loads, which the compiler makes single moves (a memcpy of a variable size is a call).
std::uint64_t Carregar8(const char* p) noexcept {
    // memcpy reads from any alignment, which a name's bytes do not promise.
    std::uint64_t v = 0;
    std::memcpy(&v, p, 8);
    return v;
}

// Returned as 64 bits so that the caller can shift the word up by 32.
std::uint64_t Carregar4(const char* p) noexcept {
    std::uint32_t v = 0;
    std::memcpy(&v, p, 4);
    return v;
}

// A name's bytes as at most two words: the first and last eight (or four) bytes, overlapping when the name is
// shorter than the words; a name of up to three bytes in one word. Two names of one size are equal exactly
// when their words are.
template <typename F> void PalavrasNome(std::string_view s, F&& f) noexcept {
    const char* p = s.data();
    const std::size_t n = s.size();
    if (n >= 8) {
        // A name of 11 bytes gives the word of bytes 0 to 7 and then the word of bytes 3 to 10, so
        // the tail needs no loop of its own. A size that is a multiple of 8 ends exactly and adds
        // no tail word.
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8)
            f(Carregar8(p + i));
        if (i < n) f(Carregar8(p + n - 8));
    } else if (n >= 4) {
        // For 5 bytes the low half holds bytes 0 to 3 and the high half bytes 1 to 4.
        f(Carregar4(p) | (Carregar4(p + n - 4) << 32));
    } else if (n > 0) {
        const auto byte = [p](std::size_t i) {
            return static_cast<std::uint64_t>(static_cast<unsigned char>(p[i]));
        };
        // Bytes 0, n / 2 and n - 1 cover every byte of a name of up to three: two bytes give 0, 1,
        // 1 and a single one gives 0, 0, 0.
        f(byte(0) | (byte(n / 2) << 8) | (byte(n - 1) << 16));
    }
}

} // namespace

// A field is looked up by name for nearly every value a module reads or writes (some 180 times a row of a
// layout import): a word at a time, with no call for the name's tail. Clearing bit 5 of each byte makes a
// letter's two cases alike, so names IgualNome takes as equal hash alike; the few other bytes it folds
// together cost only a comparison.
std::size_t TnClientDataSet::HashNome::operator()(std::string_view s) const noexcept {
    constexpr std::uint64_t kSemCaixa = 0xDFDFDFDFDFDFDFDFULL;
    // The size goes into the seed because words alone do not tell short names apart: "A" and "AA"
    // both give the word of three A bytes.
    std::uint64_t h = 14695981039346656037ULL ^ s.size();
    PalavrasNome(s, [&h](std::uint64_t bloco) {
        // The mask turns 'c' (0x63) into 'C' (0x43). The product carries differences upwards only,
        // so the next step folds the high half into the low bits, which would otherwise depend on
        // the low bits of the name alone.
        h = (h ^ (bloco & kSemCaixa)) * 0x9E3779B97F4A7C15ULL;
        h ^= h >> 32;
    });
    return static_cast<std::size_t>(h);
}

bool TnClientDataSet::IgualNome::operator()(std::string_view a, std::string_view b) const noexcept {
    // Names are nearly always written as declared: the exact comparison, a word at a time, settles most
    // lookups.
    if (a.size() != b.size()) return false;
    const char* pa = a.data();
    const char* pb = b.data();
    const std::size_t n = a.size();
    bool iguais = true;
    if (n >= 8) {
        std::size_t i = 0;
        for (; iguais && i + 8 <= n; i += 8)
            iguais = Carregar8(pa + i) == Carregar8(pb + i);
        // The last eight bytes overlap those already compared, as in PalavrasNome; nothing before
        // the name's start is read, because n is at least 8 here.
        if (iguais && i < n) iguais = Carregar8(pa + n - 8) == Carregar8(pb + n - 8);
    } else if (n >= 4) {
        iguais = Carregar4(pa) == Carregar4(pb) && Carregar4(pa + n - 4) == Carregar4(pb + n - 4);
    } else {
        iguais = std::equal(pa, pa + n, pb);
    }
    // Names that differ only in case, such as CODIGO and Codigo, reach MesmoTexto; so does a real
    // mismatch of equal size.
    return iguais || MesmoTexto(a, b);
}

TnClientDataSet::TnClientDataSet(std::string nome) : nome_(std::move(nome)) {}

TnClientDataSet::~TnClientDataSet() {
    // The storage may outlive this dataset when a clone shares it, and must not send notices to a
    // cursor that is gone.
    if (dados_) dados_->Desregistrar(this);
}

// ---- Fields ----

TnField& TnClientDataSet::NovoCampo(std::string nome, TipoCampo tipo, int tamanho, int escala,
                                    bool calculado) {
    // Columns are numbered when the dataset opens, so the fields are fixed from then on. The
    // checks come before anything changes, and a refused field leaves the list and the index as
    // they were.
    if (Active()) throw ENError(fmt::format("Não é possível incluir o campo {} com {} aberto", nome, nome_));
    if (Trim(nome).empty()) throw ENError(fmt::format("Campo sem nome em {}", nome_));
    if (FindField(nome)) throw ENError(fmt::format("Campo {} já existe em {}", nome, nome_));
    campos_.push_back(
        std::unique_ptr<TnField>(new TnField(*this, std::move(nome), tipo, tamanho, escala, calculado)));
    // The new field goes last: only its name (and calculated column) joins the index, so that a dataset of
    // many fields is not indexed again per field.
    auto& campo = *campos_.back();
    // The index maps a name to a position in campos_, so anything that removes or reorders fields
    // has to call IndexarNomes afterwards. Adding at the end leaves the other positions right.
    porNome_.emplace(campo.Nome(), campos_.size() - 1);
    // For a calculated field coluna_ is a slot of calculados_, for a data field a column of the
    // storage. The two count separately, and data fields get theirs from NumerarColunas.
    if (campo.Calculado()) campo.coluna_ = qtdCalculados_++;
    return campo;
}

TnField& TnClientDataSet::CopiarCampo(const TnField& f) {
    // Goes through NovoCampo, so the same checks apply and the receiving dataset must be closed.
    // The validation and change handlers are not carried over to the copy.
    TnField& copia = NovoCampo(f.Nome(), f.Tipo(), f.Tamanho(), f.Escala(), f.Calculado());
    copia.required_ = f.required_;
    copia.readOnly_ = f.readOnly_;
    copia.visible_ = f.visible_;
    copia.displayLabel_ = f.displayLabel_;
    copia.displayFormat_ = f.displayFormat_;
    copia.defaultExpression_ = f.defaultExpression_;
    copia.dinamico_ = f.dinamico_;
    return copia;
}

TnField& TnClientDataSet::AddField(std::string nome, TipoCampo tipo, int tamanho, int escala) {
    return NovoCampo(std::move(nome), tipo, tamanho, escala, false);
}

TnField& TnClientDataSet::AddCalcField(std::string nome, TipoCampo tipo, int tamanho, int escala) {
    return NovoCampo(std::move(nome), tipo, tamanho, escala, true);
}

void TnClientDataSet::IndexarNomes() {
    // Built again from nothing, since a removal shifts the positions of the fields after it.
    // Calculated fields are also renumbered from 0, so calculados_ must be sized to qtdCalculados_
    // before it is next read.
    porNome_.clear();
    qtdCalculados_ = 0;
    for (std::size_t i = 0; i < campos_.size(); ++i) {
        porNome_.emplace(campos_[i]->Nome(), i);
        if (campos_[i]->Calculado()) campos_[i]->coluna_ = qtdCalculados_++;
    }
}

// Storage columns in field order for the data fields.
std::vector<ArmazenamentoDados::DefColuna> TnClientDataSet::NumerarColunas() {
    std::vector<ArmazenamentoDados::DefColuna> defs;
    // Calculated fields take no storage column: with CODIGO, a calculated TOTAL and NOME, CODIGO
    // gets 0 and NOME gets 1. Two datasets with the same data fields in the same order get the
    // same numbers, on which CloneCDS and CopyDataCDS rely.
    for (auto& f : campos_) {
        if (f->Calculado()) continue;
        f->coluna_ = defs.size();
        defs.push_back({f->Tipo(), f->Escala()});
    }
    return defs;
}

void TnClientDataSet::RemoverCampos() {
    if (Active()) throw ENError(fmt::format("Não é possível remover os campos de {} aberto", nome_));
    campos_.clear();
    IndexarNomes();
}

void TnClientDataSet::RemoverCamposDinamicos() {
    // Drops the fields Carregar made from a query's columns and keeps those declared on the
    // dataset, so that the next query can bring different columns.
    std::erase_if(campos_, [](const auto& f) { return f->dinamico_; });
    IndexarNomes();
}

TnField* TnClientDataSet::FindField(std::string_view nome) {
    auto it = porNome_.find(nome);
    return it == porNome_.end() ? nullptr : campos_[it->second].get();
}

const TnField* TnClientDataSet::FindField(std::string_view nome) const {
    auto it = porNome_.find(nome);
    return it == porNome_.end() ? nullptr : campos_[it->second].get();
}

TnField& TnClientDataSet::FieldByName(std::string_view nome) {
    if (TnField* f = FindField(nome)) return *f;
    throw ENError(fmt::format("Campo {} não encontrado em {}", nome, nome_));
}

const TnField& TnClientDataSet::FieldByName(std::string_view nome) const {
    if (const TnField* f = FindField(nome)) return *f;
    throw ENError(fmt::format("Campo {} não encontrado em {}", nome, nome_));
}

Variant TnClientDataSet::ValorCampo(const TnField& f) const {
    if (!Active()) throw ENError(fmt::format("{} está fechado: não há valor para {}", nome_, f.Nome()));
    // Calculated values have one place for every state: LeituraCandidata and CalcularCampos fill
    // calculados_ for the row being read.
    if (f.Calculado()) return calculados_[f.coluna_];
    // The candidate comes before the edit, so a filter tested on a row during an edit sees the
    // stored values and not what is being typed.
    if (candidata_ != kSemLinha) return dados_->GetColuna(f.coluna_).Ler(candidata_);
    if (EmEdicao()) {
        // A slot that was not written falls back to the stored row. A new row has no stored values
        // yet, so there its unwritten fields are null.
        if (const auto* v = ValorEditado(f)) return *v;
        if (estado_ == EstadoDataSet::Insert) return {};
        return dados_->GetColuna(f.coluna_).Ler(linhaEditada_);
    }
    LinhaId r = LinhaAtual();
    return r == kSemLinha ? Variant() : dados_->GetColuna(f.coluna_).Ler(r);
}

const Variant* TnClientDataSet::ValorEditado(const TnField& f) const {
    // Null means "not written in this edit"; a field the edit set to null gives a pointer to a
    // null Variant instead. The pointer leads into buffer_, so it holds only until the slot is
    // written again or the edit ends. Pass data fields only: a calculated field's coluna_ does not
    // index this buffer.
    if (candidata_ != kSemLinha || !EmEdicao()) return nullptr;
    const auto& v = buffer_[f.coluna_];
    return v ? &*v : nullptr;
}

Variant TnClientDataSet::ValorAntigo(const TnField& f) const {
    if (!Active() || f.Calculado()) return {};
    // A row being inserted has no old values. While editing, the edited row is asked for by its
    // id, since the cursor's position may have shifted under it.
    LinhaId r = candidata_ != kSemLinha            ? candidata_
                : estado_ == EstadoDataSet::Insert ? kSemLinha
                : estado_ == EstadoDataSet::Edit   ? linhaEditada_
                                                   : LinhaAtual();
    if (r == kSemLinha) return {};
    // The log keeps what a changed row had before: a field changed from 10 to 12 gives 10. A row
    // inserted since has nothing older, and for a row without an entry the stored value is also
    // the old one.
    if (const auto* e = dados_->EntradaDe(r)) {
        if (e->tipo == TipoAlteracaoLinha::Inserida) return {};
        return dados_->LerAntigo(*e, f.coluna_);
    }
    return dados_->GetColuna(f.coluna_).Ler(r);
}

void TnClientDataSet::EscreverCampo(TnField& f, const Variant& v) {
    if (f.Calculado()) {
        // Inside OnCalcFields a calculated field can be written in any state; elsewhere it follows
        // the rule of the other fields and needs an edit.
        if (!calculando_ && !EmEdicao()) throw ENError(kNaoEmEdicao);
        calculados_[f.coluna_] = ConverterParaCampo(v, f.Tipo(), f.Escala(), f.Nome());
        return;
    }
    if (!EmEdicao()) throw ENError(kNaoEmEdicao);
    if (f.ReadOnly()) throw EnField(f.Nome(), fmt::format("O campo {} é somente leitura", f.DisplayLabel()));
    std::optional<Variant> convertido;
    // Only a value in another form is converted, into a local, so a failing conversion leaves the
    // slot as it was.
    if (!ProntoParaCampo(v, f.Tipo(), f.Escala()))
        convertido = ConverterParaCampo(v, f.Tipo(), f.Escala(), f.Nome());
    const Variant& novo = convertido ? *convertido : v;
    // Only a decimal has a precision to fit.
    if (EhDecimal(f.Tipo()))
        ConferirValorGravavel(novo, f.Tipo(), f.Tamanho(), f.Escala(), f.Nome(), f.DisplayLabel());
    // Written where the edit keeps it, with no copy in between.
    auto& slot = buffer_[f.coluna_];
    // Kept in case onValidate_ refuses the value. An empty optional is a state of its own, "not
    // written yet", and is put back as such.
    std::optional<Variant> anterior;
    if (slot) anterior = std::move(slot);
    if (convertido)
        slot = std::move(convertido);
    else
        slot.emplace(v);
    // The handler runs after the write because it reads the new value through the field itself. If
    // it raises, the slot gets its earlier content and the edit is not marked as changed.
    if (f.onValidate_) {
        try {
            f.onValidate_(f);
        } catch (...) {
            slot = std::move(anterior);
            throw;
        }
    }
    // Set only once the value was accepted. CheckBrowseMode later uses it to choose between Post
    // and Cancel.
    modificado_ = true;
    if (f.onChange_) f.onChange_(f);
    NotificarVisao();
}

std::vector<Variant> TnClientDataSet::ValoresDaLinha(LinhaId r, bool calculadosNulos) const {
    std::vector<Variant> valores;
    valores.reserve(campos_.size());
    // Data values come from the storage, past any edit. Calculated ones are those in calculados_
    // at the moment, so a caller that wants them for row r must hold a LeituraCandidata on r.
    for (const auto& f : campos_) {
        if (f->Calculado())
            valores.push_back(calculadosNulos ? Variant() : calculados_[f->coluna_]);
        else
            valores.push_back(dados_->GetColuna(f->coluna_).Ler(r));
    }
    return valores;
}

// ---- Opening and closing ----

void TnClientDataSet::CreateDataSet() {
    if (Active()) Close();
    if (campos_.empty()) throw ENError(fmt::format("{} não tem campos", nome_));
    // The handler runs while the dataset is still closed, so a field it adds is in time to get its
    // column from NumerarColunas.
    Disparar(Evento::BeforeOpen);
    Anexar(std::make_shared<ArmazenamentoDados>(NumerarColunas()));
    ConcluirAbertura();
}

void TnClientDataSet::Abrir(Conexao& con, std::string_view sql, const std::vector<Variant>& valores) {
    auto cmd = con.Preparar(sql);
    cmd->BindTodos(valores);
    cmd->Abrir();
    Carregar(*cmd);
}

void TnClientDataSet::Carregar(Comando& cmd) {
    if (Active()) Close();
    Disparar(Evento::BeforeOpen);
    // Looked at after BeforeOpen, whose handler may add fields. Calculated fields do not count: a
    // dataset with only those still takes its data fields from the query.
    const bool temCampos =
        std::any_of(campos_.begin(), campos_.end(), [](const auto& f) { return !f->Calculado(); });
    try {
        std::vector<std::pair<std::size_t, std::string>> colunas; // query column -> field name
        if (!temCampos) {
            ListaCampos::Lista novos;
            // Both lists are searched, so a query column does not take the name of a calculated
            // field already there: with a calculated TOTAL, the query's TOTAL becomes TOTAL_1.
            auto existe = [&](std::string_view n) {
                return FindField(n) || std::any_of(novos.begin(), novos.end(),
                                                   [&](const auto& f) { return MesmoTexto(f->Nome(), n); });
            };
            for (std::size_t i = 0; i < cmd.QtdColunas(); ++i) {
                const ColunaInfo& info = cmd.Coluna(i);
                std::string nome = NomeUnico(info.nome, existe);
                auto f = std::unique_ptr<TnField>(
                    new TnField(*this, nome, info.tipo, info.tamanho, info.escala, false));
                // Marks the field as one that RemoverCamposDinamicos takes away at Close or when
                // this load fails.
                f->dinamico_ = true;
                novos.push_back(std::move(f));
                colunas.emplace_back(i, std::move(nome));
            }
            // The query's fields come first, then the calculated ones the screen added.
            for (auto& f : campos_)
                novos.push_back(std::move(f));
            campos_ = std::move(novos);
            // The calculated fields moved to new positions, so the name index must be rebuilt
            // before FieldByName is used below.
            IndexarNomes();
        } else {
            for (const auto& f : campos_) {
                if (f->Calculado()) continue;
                // Columns are matched by name without regard to case, so their order in the query
                // is free and extra ones are ignored. A declared field that the query does not
                // return fails the opening.
                std::size_t i = 0;
                while (i < cmd.QtdColunas() && !MesmoTexto(cmd.Coluna(i).nome, f->Nome()))
                    ++i;
                if (i == cmd.QtdColunas())
                    throw ENError(
                        fmt::format("Campo {} de {} não está no resultado da consulta", f->Nome(), nome_));
                colunas.emplace_back(i, f->Nome());
            }
        }
        // Numbering comes before the readers, which take each destination from the field's
        // coluna_.
        auto dados = std::make_shared<ArmazenamentoDados>(NumerarColunas());
        std::vector<LeitorColuna> leitores;
        for (const auto& [i, nome] : colunas) {
            const TnField& f = FieldByName(nome);
            leitores.push_back(
                {i, &dados->GetColuna(f.coluna_), EscolherModo(f.Tipo(), cmd.Coluna(i).tipo), &f});
        }
        LinhaId n = 0;
        while (cmd.Proximo()) {
            for (const auto& l : leitores)
                CarregarValor(cmd, l);
            ++n;
        }
        // The values went straight into separate columns, so the storage is told the row count
        // only here. It is attached after the whole result was read: a failure half-way leaves the
        // dataset closed.
        dados->ConcluirCarga(n);
        Anexar(std::move(dados));
    } catch (...) {
        RemoverCamposDinamicos();
        throw;
    }
    ConcluirAbertura();
}

void TnClientDataSet::Anexar(std::shared_ptr<ArmazenamentoDados> dados) {
    // The filter's index was built over the storage being replaced.
    indiceFiltro_.reset();
    dados_ = std::move(dados);
    dados_->Registrar(this);
    // Only "off" is passed on: with logging on here, a storage shared with another dataset keeps
    // the setting it has.
    if (!logChanges_) dados_->SetLogChanges(false);
    // One slot per storage column and one per calculated field. Both must have their size before
    // AplicarOrdem, which tests the filter and recomputes the calculated fields.
    buffer_.assign(dados_->QtdColunas(), std::nullopt);
    calculados_.assign(qtdCalculados_, Variant());
    estado_ = EstadoDataSet::Browse;
    try {
        // An index or filter set while closed that does not fit these fields fails the opening.
        if (filtrado_) ValidarCamposFiltro();
        AplicarOrdem();
    } catch (...) {
        Close();
        throw;
    }
}

void TnClientDataSet::ConcluirAbertura() {
    Disparar(Evento::AfterOpen);
    // An empty result has no row to arrive at, so only AfterOpen fires.
    if (!visao_.empty()) Disparar(Evento::AfterScroll);
}

void TnClientDataSet::Close() {
    if (!Active()) return;
    // Unregistered while the storage is still held; the reset that follows may destroy it.
    dados_->Desregistrar(this);
    dados_.reset();
    indiceFiltro_.reset();
    estado_ = EstadoDataSet::Inactive;
    visao_ = {};
    pos_ = 0;
    bof_ = eof_ = true;
    buffer_.clear();
    modificado_ = false;
    // The range, the save points and the order all refer to rows or columns of the storage just
    // released. The index choice and the filter are names and text, so they are kept and applied
    // again by the next opening.
    faixa_.reset();
    pontosSalvos_.clear();
    ordem_ = OrdemLinhas();
    RemoverCamposDinamicos();
    // Sized after the query's fields are gone and the calculated ones have been renumbered.
    calculados_.assign(qtdCalculados_, Variant());
    NotificarVisao();
}

// ---- Cursor ----

void TnClientDataSet::ExigirAtivo() const {
    if (!Active()) throw ENError(fmt::format("{} está fechado", nome_));
}

void TnClientDataSet::Disparar(Evento e) {
    if (const auto& fn = eventos_[static_cast<std::size_t>(e)]) fn(*this);
}

void TnClientDataSet::NotificarVisao() {
    if (controlesDesabilitados_ == 0 && onNotificarVisao_) onNotificarVisao_(*this);
}

void TnClientDataSet::EnableControls() {
    // Calls to disable and enable nest, and only the one that brings the count back to 0 notifies.
    // The first test keeps an extra call from taking the count below 0.
    if (controlesDesabilitados_ > 0 && --controlesDesabilitados_ == 0) NotificarVisao();
}

void TnClientDataSet::CalcularCampos() {
    if (qtdCalculados_ == 0) return;
    // Cleared first, so that a field the handler does not set is null and not the value of the row
    // before.
    std::fill(calculados_.begin(), calculados_.end(), Variant());
    const auto& fn = eventos_[static_cast<std::size_t>(Evento::OnCalcFields)];
    // The handler needs a row to read: a candidate, a row in the view or the one being inserted.
    // Without any of these the values stay null.
    if (!fn || (candidata_ == kSemLinha && visao_.empty() && estado_ != EstadoDataSet::Insert)) return;
    // Lets EscreverCampo accept calculated fields outside an edit. It must be off again even when
    // the handler raises, or later writes to calculated fields would pass without an edit.
    calculando_ = true;
    try {
        fn(*this);
    } catch (...) {
        calculando_ = false;
        throw;
    }
    calculando_ = false;
}

// Leaving an edit by moving: posts when something changed, else cancels.
void TnClientDataSet::CheckBrowseMode() {
    if (!EmEdicao()) return;
    if (modificado_)
        Post();
    else
        Cancel();
}

// Keeps pos_ inside the view after it shrinks: with the cursor on position 4 of 5 rows and one row
// removed, 4 >= 4 and the cursor goes to 3.
void TnClientDataSet::AjustarLimites() {
    if (visao_.empty()) {
        pos_ = 0;
        bof_ = eof_ = true;
    } else if (pos_ >= visao_.size()) {
        pos_ = visao_.size() - 1;
    }
}

void TnClientDataSet::AposMover() {
    CalcularCampos();
    Disparar(Evento::AfterScroll);
    NotificarVisao();
}

void TnClientDataSet::IrPara(std::size_t pos) {
    Disparar(Evento::BeforeScroll);
    pos_ = pos;
    // The flags tell that a move reached for an end, not where the cursor stands, so landing on
    // the first row here leaves bof_ false. AjustarLimites sets both again if the view is empty.
    bof_ = eof_ = false;
    AjustarLimites();
    AposMover();
}

void TnClientDataSet::First() {
    ExigirAtivo();
    CheckBrowseMode();
    Disparar(Evento::BeforeScroll);
    pos_ = 0;
    bof_ = true;
    eof_ = visao_.empty();
    AposMover();
}

void TnClientDataSet::Last() {
    ExigirAtivo();
    CheckBrowseMode();
    Disparar(Evento::BeforeScroll);
    pos_ = visao_.empty() ? 0 : visao_.size() - 1;
    eof_ = true;
    bof_ = visao_.empty();
    AposMover();
}

int TnClientDataSet::MoveBy(int n) {
    ExigirAtivo();
    CheckBrowseMode();
    if (n == 0) return 0;
    Disparar(Evento::BeforeScroll);
    int movidos = 0;
    if (n > 0) {
        // With 5 rows and the cursor on position 3, MoveBy(3) advances one row, sets eof_ because
        // 1 < 3, and returns 1. From the last row, a step of 1 moves nothing but still sets eof_,
        // which is what ends a loop that runs until Eof().
        while (movidos < n && pos_ + 1 < visao_.size()) {
            ++pos_;
            ++movidos;
        }
        if (movidos) bof_ = false;
        eof_ = movidos < n;
    } else {
        // The mirror case: MoveBy(-3) from position 1 stops on the first row, sets bof_ and
        // returns -1.
        while (movidos < -n && pos_ > 0 && !visao_.empty()) {
            --pos_;
            ++movidos;
        }
        if (movidos) eof_ = false;
        bof_ = movidos < -n;
        movidos = -movidos;
    }
    // When no row was passed, the calculated fields are still right and AfterScroll does not fire,
    // although BeforeScroll already has.
    if (movidos) AposMover();
    return movidos;
}

int TnClientDataSet::RecNo() const {
    if (!Active()) return 0;
    // Numbers count from 1. A row being appended is not in the view yet and shows as one past the
    // last: 6 in a view of 5. One being inserted in the middle shows the number of the row it goes
    // before.
    if (estado_ == EstadoDataSet::Insert && inserindoNoFim_) return RecordCount() + 1;
    return visao_.empty() ? 0 : static_cast<int>(pos_) + 1;
}

void TnClientDataSet::GotoBookmark(const Bookmark& bm) {
    ExigirAtivo();
    CheckBrowseMode();
    std::optional<std::size_t> p;
    // A bookmark holds a row id, not a position, so it survives changes of order. The id is
    // checked against the storage before the search; a row that the view leaves out is reported as
    // not found too.
    if (bm.linha < dados_->QtdLinhas()) p = ordem_.Posicao(visao_, bm.linha);
    if (!p) throw ENError(fmt::format("Registro não encontrado em {}", nome_));
    IrPara(*p);
}

void TnClientDataSet::SetSavePoint() {
    ExigirAtivo();
    // Row, position and end flags are all kept: the row is the first choice when restoring, the
    // position serves if that row is gone.
    pontosSalvos_.push_back({GetBookmark(), pos_, bof_, eof_});
}

void TnClientDataSet::RestoreSavePoint() {
    if (pontosSalvos_.empty()) throw ENError(fmt::format("{} não tem ponto salvo", nome_));
    // Taken off the stack before CheckBrowseMode, which may post and raise: the point is used up
    // either way, and nested points stay paired with their restores.
    PontoSalvo ponto = pontosSalvos_.back();
    pontosSalvos_.pop_back();
    ExigirAtivo();
    CheckBrowseMode();
    std::optional<std::size_t> p;
    if (ponto.bookmark.linha < dados_->QtdLinhas()) p = ordem_.Posicao(visao_, ponto.bookmark.linha);
    // If the row left the view, the cursor goes to the position it had, limited to the last row.
    // The flags are put back only with the row itself, since they would not describe another one;
    // IrPara has cleared them, so this comes after it.
    IrPara(p.value_or(ponto.pos));
    if (p) {
        bof_ = ponto.bof;
        eof_ = ponto.eof;
    }
}

// ---- Editing ----

void TnClientDataSet::NovaLinha(bool noFim) {
    ExigirAtivo();
    CheckBrowseMode();
    Disparar(Evento::BeforeInsert);
    Disparar(Evento::BeforeScroll);
    // With no row to insert before, an insertion becomes an append.
    inserindoNoFim_ = noFim || visao_.empty();
    // Read while the cursor is on its row; Post uses this id to place the new row in the natural
    // order.
    inserirAntesDe_ = inserindoNoFim_ ? kSemLinha : LinhaAtual();
    buffer_.assign(dados_->QtdColunas(), std::nullopt);
    std::fill(calculados_.begin(), calculados_.end(), Variant());
    estado_ = EstadoDataSet::Insert;
    bof_ = eof_ = false;
    // A default that does not convert or a handler that raises abandons the new row. pos_ was not
    // touched, so the dataset is back on the row it had.
    try {
        AplicarPadroes();
        Disparar(Evento::OnNewRecord);
    } catch (...) {
        DescartarEdicao();
        AjustarLimites();
        throw;
    }
    // Defaults and what OnNewRecord filled in do not count as changes, so moving away from an
    // untouched new row cancels it instead of posting it.
    modificado_ = false;
    Disparar(Evento::AfterInsert);
    Disparar(Evento::AfterScroll);
    NotificarVisao();
}

void TnClientDataSet::Append() {
    NovaLinha(true);
}

void TnClientDataSet::Insert() {
    NovaLinha(false);
}

void TnClientDataSet::AplicarPadroes() {
    for (const auto& f : campos_) {
        if (f->Calculado() || f->DefaultExpression().empty()) continue;
        // Written straight into the buffer, past the read-only check and the field's handlers. An
        // expression that is not a literal leaves the slot empty.
        if (auto literal = LiteralPadrao(f->DefaultExpression()))
            buffer_[f->coluna_] = ConverterParaCampo(*literal, f->Tipo(), f->Escala(), f->Nome());
    }
}

void TnClientDataSet::Edit() {
    ExigirAtivo();
    if (EmEdicao()) return;
    // With no row to edit, a new one is appended, and the state is then Insert, not Edit.
    if (visao_.empty()) {
        Append();
        return;
    }
    Disparar(Evento::BeforeEdit);
    // Kept as an id, because other cursors on the same storage can shift this view while the edit
    // is open. It is read after BeforeEdit, whose handler may move the cursor.
    linhaEditada_ = LinhaAtual();
    // Every slot starts as "not written", so reads fall back to the stored row and the buffer ends
    // up with only the fields the edit wrote.
    buffer_.assign(dados_->QtdColunas(), std::nullopt);
    modificado_ = false;
    estado_ = EstadoDataSet::Edit;
    Disparar(Evento::AfterEdit);
    NotificarVisao();
}

// Every missing field at once, so that the user fills them in one go.
void TnClientDataSet::VerificarObrigatorios() const {
    std::vector<FalhaCampo> faltando;
    for (const auto& f : campos_) {
        if (f->Calculado() || !f->Required()) continue;
        // Runs at every post: a value the edit holds is looked at where it is, as ValorCampo would read it.
        const Variant* editado = ValorEditado(*f);
        Variant lido;
        if (!editado) lido = ValorCampo(*f);
        const Variant& v = editado ? *editado : lido;
        // An empty string counts as missing in a text field. A zero in a numeric field is a value
        // and passes.
        if (v.IsNull() || (EhTipoTexto(f->Tipo()) && TextoVazio(v)))
            faltando.push_back({f->Nome(), fmt::format("O campo {} deve ser preenchido", f->DisplayLabel())});
    }
    if (!faltando.empty()) throw EnField(std::move(faltando));
}

void TnClientDataSet::DescartarEdicao() {
    // Drops the edit without firing an event or moving the cursor. The buffer keeps its size, one
    // empty slot per column; the callers go on to adjust the limits and the calculated fields.
    estado_ = EstadoDataSet::Browse;
    std::fill(buffer_.begin(), buffer_.end(), std::nullopt);
    modificado_ = false;
    linhaEditada_ = kSemLinha;
    inserirAntesDe_ = kSemLinha;
    inserindoNoFim_ = false;
}

void TnClientDataSet::Post() {
    if (!EmEdicao()) return;
    // Fires before the required fields are checked, so a handler can still fill them. If it or the
    // check raises, the state and the buffer are untouched and the edit stays open.
    Disparar(Evento::BeforePost);
    VerificarObrigatorios();
    LinhaId r;
    if (estado_ == EstadoDataSet::Edit) {
        r = linhaEditada_;
        // The state is still Edit while the storage sends its notices, so this cursor's handlers
        // skip the calculated fields, which are computed once further down.
        dados_->Alterar(r, buffer_, modificado_);
    } else {
        std::optional<std::int64_t> ordinal;
        // Only the natural order needs a place for the new row, since under an index the keys
        // decide it. Inserting before B, with A just above it, asks for an ordinal between the
        // two; before the first row there is no A and kSemLinha is passed. If B was deleted
        // meanwhile, no ordinal is given.
        if (ordem_.Campos().empty() && inserirAntesDe_ != kSemLinha && !dados_->Excluida(inserirAntesDe_)) {
            auto p = ordem_.Posicao(visao_, inserirAntesDe_);
            LinhaId anterior = p && *p > 0 ? visao_[*p - 1] : kSemLinha;
            ordinal = dados_->OrdinalEntre(anterior, inserirAntesDe_);
        }
        // Stored from the edit as it is: a column it did not write is null.
        r = dados_->Inserir(buffer_, ordinal);
    }
    // The cursor follows the posted row to its place in the view. If the filter or the range hides
    // the row, the cursor stays where it is.
    if (auto p = PosicaoNaVisaoCDS(ordem_, visao_, pos_, r)) pos_ = *p;
    DescartarEdicao();
    bof_ = eof_ = false;
    AjustarLimites();
    CalcularCampos();
    Disparar(Evento::AfterPost);
    NotificarVisao();
}

void TnClientDataSet::Cancel() {
    if (!EmEdicao()) return;
    Disparar(Evento::BeforeCancel);
    // Nothing reached the storage before Post, so emptying the buffer undoes the whole edit, and
    // pos_ leads back to the row that was current.
    DescartarEdicao();
    bof_ = eof_ = false;
    AjustarLimites();
    CalcularCampos();
    Disparar(Evento::AfterCancel);
    NotificarVisao();
}

void TnClientDataSet::Delete() {
    ExigirAtivo();
    // A row being inserted is not stored yet, so deleting it is the same as cancelling it.
    if (estado_ == EstadoDataSet::Insert) {
        Cancel();
        return;
    }
    if (visao_.empty()) throw ENError(fmt::format("{} está vazio: não há registro para excluir", nome_));
    Disparar(Evento::BeforeDelete);
    Disparar(Evento::BeforeScroll);
    // Read before DescartarEdicao, which clears linhaEditada_.
    LinhaId r = estado_ == EstadoDataSet::Edit ? linhaEditada_ : LinhaAtual();
    DescartarEdicao();
    // The notice LinhaExcluida takes the row out of this view and leaves the cursor on the one
    // after it, or on the last.
    dados_->Excluir(r);
    bof_ = eof_ = false;
    AjustarLimites();
    CalcularCampos();
    Disparar(Evento::AfterDelete);
    Disparar(Evento::AfterScroll);
    NotificarVisao();
}

// ---- Events ----

TnClientDataSet::EventoDataSet TnClientDataSet::SetEvento(Evento evento, EventoDataSet fn) {
    // The earlier handler is returned so that a caller can put it back or chain it, as
    // DepoisDoEvento does.
    return std::exchange(eventos_[static_cast<std::size_t>(evento)], std::move(fn));
}

TnClientDataSet::FiltroRegistro TnClientDataSet::SetOnFilterRecord(FiltroRegistro fn) {
    auto anterior = std::exchange(onFilterRecord_, std::move(fn));
    // The handler only hides rows while filtering is on; otherwise it is just stored and the view
    // stays as it is.
    if (Active() && filtrado_) {
        CheckBrowseMode();
        Reconstruir(false);
    }
    return anterior;
}

// ---- Change log ----

void TnClientDataSet::LogChanges(bool v) {
    // Remembered for the next opening and, when open, passed to the storage, where it also holds
    // for the other datasets sharing it. For the same reason the getter asks the storage first.
    logChanges_ = v;
    if (dados_) dados_->SetLogChanges(v);
}

bool TnClientDataSet::LogChanges() const {
    return dados_ ? dados_->GetLogChanges() : logChanges_;
}

int TnClientDataSet::ChangeCount() const {
    return dados_ ? static_cast<int>(dados_->ChangeCount()) : 0;
}

namespace {

bool Lida(AlteracoesLidas quais, TipoAlteracaoLinha tipo) {
    switch (quais) {
    case AlteracoesLidas::Todas:
        return true;
    case AlteracoesLidas::SemExclusoes:
        return tipo != TipoAlteracaoLinha::Excluida;
    case AlteracoesLidas::SoExclusoes:
        return tipo == TipoAlteracaoLinha::Excluida;
    }
    return true;
}

Alteracao::Tipo TipoDaAlteracao(TipoAlteracaoLinha tipo) {
    switch (tipo) {
    case TipoAlteracaoLinha::Inserida:
        return Alteracao::Tipo::Inserido;
    case TipoAlteracaoLinha::Alterada:
        return Alteracao::Tipo::Alterado;
    case TipoAlteracaoLinha::Excluida:
        break;
    }
    return Alteracao::Tipo::Excluido;
}

} // namespace

// In place: a change read over the one before reuses its vectors and their values' room.
void TnClientDataSet::LerAlteracao(const ArmazenamentoDados::EntradaLog& e, Alteracao& a) const {
    // Both lists follow campos_, so index i is field i, with a null in the place of a calculated
    // field. An insertion has no old values and a deletion no new ones: that list is then empty,
    // not full of nulls.
    a.bookmark = {e.linha};
    a.tipo = TipoDaAlteracao(e.tipo);
    a.antigos.clear();
    if (e.tipo != TipoAlteracaoLinha::Inserida) {
        a.antigos.reserve(campos_.size());
        for (const auto& f : campos_)
            a.antigos.push_back(f->Calculado() ? Variant() : dados_->LerAntigo(e, f->coluna_));
    }
    if (e.tipo == TipoAlteracaoLinha::Excluida) {
        a.novos.clear();
        return;
    }
    // Each value written over the one the change before left there: a bulk save reads thousands in a row.
    a.novos.resize(campos_.size());
    for (std::size_t i = 0; i < campos_.size(); ++i) {
        const TnField& f = *campos_[i];
        if (f.Calculado())
            a.novos[i].AtribuirNulo();
        else
            dados_->GetColuna(f.coluna_).LerEm(e.linha, a.novos[i]);
    }
}

std::vector<Alteracao> TnClientDataSet::Delta() const {
    return Delta(AlteracoesLidas::Todas);
}

std::vector<Alteracao> TnClientDataSet::Delta(AlteracoesLidas quais) const {
    std::vector<Alteracao> delta;
    if (!dados_) return delta;
    for (const auto* e : dados_->Log()) {
        if (!Lida(quais, e->tipo)) continue;
        LerAlteracao(*e, delta.emplace_back());
    }
    return delta;
}

std::vector<LinhaId> TnClientDataSet::LinhasAlteradas(AlteracoesLidas quais) const {
    // A copy of the row ids at this moment, which stays good while the log changes under the
    // caller's loop. It needs a storage; PercorrerAlteracoes has checked for one before calling.
    std::vector<LinhaId> linhas;
    linhas.reserve(dados_->ChangeCount());
    for (const auto* e : dados_->Log())
        if (Lida(quais, e->tipo)) linhas.push_back(e->linha);
    return linhas;
}

// By row, found again before each read: `fn` may drop a change from the log.
template <class Ler>
void TnClientDataSet::PercorrerAlteracoes(AlteracoesLidas quais, Ler&& ler,
                                          const std::function<bool()>& fn) const {
    if (!dados_) return;
    for (const auto r : LinhasAlteradas(quais)) {
        const auto* e = dados_->EntradaDe(r);
        // A row whose entry is gone is skipped, and so is one whose change is now of another kind:
        // if fn deleted a row still to come, SemExclusoes no longer reads it.
        if (!e || !Lida(quais, e->tipo)) continue;
        ler(*e);
        // A false from fn stops the reading.
        if (!fn()) return;
    }
}

void TnClientDataSet::LerAlteracoes(AlteracoesLidas quais, Alteracao& alteracao,
                                    const std::function<bool()>& fn) const {
    // The caller's one Alteracao is filled again for each change, so what fn wants to keep it must
    // copy before returning.
    PercorrerAlteracoes(
        quais, [&](const ArmazenamentoDados::EntradaLog& e) { LerAlteracao(e, alteracao); }, fn);
}

void TnClientDataSet::LerAlteracaoDosCampos(const ArmazenamentoDados::EntradaLog& e,
                                            const std::vector<std::size_t>& campos, Alteracao& a) const {
    a.bookmark = {e.linha};
    a.tipo = TipoDaAlteracao(e.tipo);
    const auto ler = [&](std::vector<Variant>& valores, bool existe, auto&& valor) {
        // The list keeps its full length, so positions still match the fields: with 5 fields and
        // campos {1, 3}, positions 0, 2 and 4 stay null. Positions past the end and calculated
        // fields are passed over.
        valores.assign(existe ? campos_.size() : 0, Variant());
        if (!existe) return;
        for (const auto i : campos)
            if (i < campos_.size() && !campos_[i]->Calculado()) valores[i] = valor(*campos_[i]);
    };
    ler(a.antigos, e.tipo != TipoAlteracaoLinha::Inserida,
        [&](const TnField& f) { return dados_->LerAntigo(e, f.coluna_); });
    ler(a.novos, e.tipo != TipoAlteracaoLinha::Excluida,
        [&](const TnField& f) { return dados_->GetColuna(f.coluna_).Ler(e.linha); });
}

void TnClientDataSet::LerAlteracoes(AlteracoesLidas quais, const std::vector<std::size_t>& campos,
                                    Alteracao& alteracao, const std::function<bool()>& fn) const {
    PercorrerAlteracoes(
        quais, [&](const ArmazenamentoDados::EntradaLog& e) { LerAlteracaoDosCampos(e, campos, alteracao); },
        fn);
}

void TnClientDataSet::MergeChangeLog() {
    ExigirAtivo();
    // A pending edit is posted first, if it changed anything, and so is merged along with the
    // rest.
    CheckBrowseMode();
    dados_->MergeChangeLog();
}

void TnClientDataSet::CancelUpdates() {
    ExigirAtivo();
    // Cancelled, not posted: the changes are about to be undone, and posting could raise for a
    // required field.
    Cancel();
    dados_->CancelUpdates();
}

ArmazenamentoDados::PontoAlteracoes TnClientDataSet::MarcarPonto() const {
    ExigirAtivo();
    return dados_->MarcarPonto();
}

void TnClientDataSet::VoltarAoPonto(const ArmazenamentoDados::PontoAlteracoes& ponto) {
    ExigirAtivo();
    // The open edit is dropped before the storage goes back, since the row it refers to may not
    // exist at that point.
    Cancel();
    dados_->VoltarAoPonto(ponto);
}

void TnClientDataSet::MarcarAplicado(std::size_t indiceNoDelta) {
    ExigirAtivo();
    dados_->MarcarAplicado(indiceNoDelta);
}

void TnClientDataSet::MarcarAplicadas(const std::vector<LinhaId>& linhas) {
    ExigirAtivo();
    dados_->MarcarAplicadas(linhas);
}

// ---- Storage notices: keep this cursor's view in step ----

void TnClientDataSet::LinhaInserida(LinhaId r) {
    if (!Visivel(r)) return;
    const bool vazia = visao_.empty();
    // Compared after the insertion to tell whether the cursor ended up on another row, as happens
    // when the view was empty.
    const LinhaId atual = LinhaAtual();
    // A new row mostly goes last (an append, a bulk writer's chunk): that place is tried before a search.
    const std::size_t p =
        vazia || ordem_(visao_.back(), r) ? visao_.size() : ordem_.PosicaoInsercao(visao_, r);
    visao_.insert(visao_.begin() + static_cast<std::ptrdiff_t>(p), r);
    if (vazia) {
        pos_ = 0;
        bof_ = eof_ = false;
    } else if (p <= pos_) {
        ++pos_;
    }
    if (!EmEdicao() && LinhaAtual() != atual) CalcularCampos();
    NotificarVisao();
}

// The row stays in the view while its values change: most changes leave its keys alone, and
// DepoisAlterarLinha moves it only when its place is no longer right.
void TnClientDataSet::AntesAlterarLinha(LinhaId r) {
    // Noted before the values change: afterwards the row may be out of order and a search by key
    // could miss it.
    auto p = PosicaoNaVisaoCDS(ordem_, visao_, pos_, r);
    emAlteracao_ = LinhaEmAlteracao{r, p && *p == pos_, p.value_or(pos_)};
}

void TnClientDataSet::DepoisAlterarLinha(LinhaId r) {
    LinhaEmAlteracao antes = emAlteracao_.value_or(LinhaEmAlteracao{r, false, pos_});
    emAlteracao_.reset();
    // The place noted earlier is trusted only if row r is still there.
    const bool naVisao = antes.pos < visao_.size() && visao_[antes.pos] == r;
    if (naVisao) {
        const auto p = antes.pos;
        // In the natural order no value moves a row.
        const bool noLugar =
            ordem_.Campos().empty() ||
            ((p == 0 || ordem_(visao_[p - 1], r)) && (p + 1 == visao_.size() || ordem_(r, visao_[p + 1])));
        if (noLugar && Visivel(r)) {
            if (!EmEdicao()) CalcularCampos();
            NotificarVisao();
            return;
        }
        // Taken out before the new place is searched, because the search needs the remaining rows
        // to be in order.
        visao_.erase(visao_.begin() + static_cast<std::ptrdiff_t>(p));
        if (p < pos_) --pos_;
    }
    if (Visivel(r)) {
        std::size_t q = ordem_.PosicaoInsercao(visao_, r);
        visao_.insert(visao_.begin() + static_cast<std::ptrdiff_t>(q), r);
        // If the changed row was the current one, the cursor goes with it; otherwise it is shifted
        // so that it stays on the row it was on.
        if (antes.eraAtual)
            pos_ = q;
        else if (visao_.size() > 1 && q <= pos_)
            ++pos_;
        if (visao_.size() == 1) bof_ = eof_ = false;
    } else if (antes.eraAtual) {
        // The row left this view: the cursor stays where it was, on the next row.
        pos_ = antes.pos;
        AjustarLimites();
    }
    if (!EmEdicao()) CalcularCampos();
    NotificarVisao();
}

void TnClientDataSet::LinhaExcluida(LinhaId r) {
    // Another cursor on the same storage may delete the row being edited here, and the edit then
    // has nothing to be posted to.
    if (estado_ == EstadoDataSet::Edit && linhaEditada_ == r) DescartarEdicao();
    auto p = ordem_.Posicao(visao_, r);
    if (!p) return;
    visao_.erase(visao_.begin() + static_cast<std::ptrdiff_t>(*p));
    // A row removed above the cursor shifts it up by one, so the current row stays the same.
    if (*p < pos_) --pos_;
    // On the deleted row itself the cursor stays put, which is now the next row (or the last one).
    AjustarLimites();
    // A deletion two or more places below the cursor cannot change its row, so the calculated
    // fields stay. The + 1 covers the deletion of the last row when it was current: in 5 rows,
    // position 4 goes, AjustarLimites leaves pos_ at 3, and 4 <= 3 + 1.
    if (!EmEdicao() && *p <= pos_ + 1) CalcularCampos();
    NotificarVisao();
}

void TnClientDataSet::DadosRecarregados() {
    // The storage may have fewer rows than before, so an edit on a row that is gone or deleted is
    // dropped, and ids past the end are reset before anything reads them.
    if (estado_ == EstadoDataSet::Edit &&
        (linhaEditada_ >= dados_->QtdLinhas() || dados_->Excluida(linhaEditada_)))
        DescartarEdicao();
    if (linhaEditada_ >= dados_->QtdLinhas()) linhaEditada_ = kSemLinha;
    if (inserirAntesDe_ >= dados_->QtdLinhas()) inserirAntesDe_ = kSemLinha;
    Reconstruir(true);
}

void TnClientDataSet::ValoresGravados() {
    // In the natural order, without a range or a filter, no value moves or hides a row.
    const bool filtrando = filtrado_ && (!filtro_.Vazia() || onFilterRecord_);
    // Values can now differ on any row, so keys and conditions are evaluated again over all of
    // them; otherwise the rows stay and only the current row's calculated fields are refreshed.
    if (!ordem_.Campos().empty() || faixa_ || filtrando) {
        Reconstruir(true);
        return;
    }
    if (!EmEdicao()) CalcularCampos();
    NotificarVisao();
}

// ---- View: order, range and filter ----

const Coluna& TnClientDataSet::ColunaDe(std::string_view campo) const {
    const TnField& f = FieldByName(campo);
    // Calculated fields have no storage column; their coluna_ would pick the column of some other
    // field.
    if (f.Calculado()) throw ENError(fmt::format("O campo calculado {} não pode ser usado aqui", f.Nome()));
    return dados_->GetColuna(f.coluna_);
}

void TnClientDataSet::AplicarOrdem() {
    std::vector<std::string> nomes;
    std::vector<std::string> descendentes;
    // An index chosen by name wins. With neither a name nor field names the key is empty, which is
    // the natural order.
    if (!indexName_.empty()) {
        auto it = std::find_if(indices_.begin(), indices_.end(),
                               [&](const DefIndice& d) { return MesmoTexto(d.nome, indexName_); });
        if (it == indices_.end()) throw ENError(fmt::format("Índice {} não existe em {}", indexName_, nome_));
        nomes = it->campos;
        descendentes = it->descendentes;
    } else {
        nomes = SepararNomesCampos(indexFieldNames_);
    }
    std::vector<CampoChave> chave;
    for (const auto& n : nomes) {
        const TnField& f = FieldByName(n);
        if (f.Calculado()) throw ENError(fmt::format("O campo calculado {} não pode ser indexado", f.Nome()));
        bool desc = std::any_of(descendentes.begin(), descendentes.end(),
                                [&](const std::string& d) { return MesmoTexto(d, n); });
        chave.push_back({f.coluna_, desc});
    }
    ordem_ = OrdemLinhas(*dados_, std::move(chave));
    // The range's keys were converted for the fields of the index before, so a change of order
    // ends the range.
    faixa_.reset();
    Reconstruir(true);
}

void TnClientDataSet::Reconstruir(bool manterAtual) {
    const LinhaId atual = manterAtual ? LinhaAtual() : kSemLinha;
    const std::size_t posAntes = pos_;
    // Built aside: if the filter raises on some row, visao_ is still the earlier view.
    std::vector<LinhaId> visao;
    if (const auto candidatas = LinhasDoFiltro()) {
        visao.reserve(candidatas->size());
        // The index also lists deleted rows, and it covers only the leading equalities, so each
        // candidate still takes the full test.
        for (const LinhaId r : *candidatas)
            if (!dados_->Excluida(r) && Visivel(r)) visao.push_back(r);
    } else {
        visao.reserve(dados_->QtdLinhas());
        for (LinhaId r = 0; r < dados_->QtdLinhas(); ++r)
            if (!dados_->Excluida(r) && Visivel(r)) visao.push_back(r);
    }
    // Room was reserved for every candidate. With 10000 reserved and 100 kept, 10000 > 264 and the
    // rest is given back; a small surplus is not worth the copy.
    if (visao.capacity() > 2 * visao.size() + 64) visao.shrink_to_fit();
    ordem_.Ordenar(visao);
    visao_ = std::move(visao);
    std::optional<std::size_t> p;
    if (atual != kSemLinha) p = ordem_.Posicao(visao_, atual);
    // The cursor stays on its row if that is still visible. If it is not, manterAtual keeps the
    // same position, limited to the view, and otherwise the cursor goes to the first row; in both
    // cases bof_ is set.
    pos_ = p ? *p : (manterAtual ? posAntes : 0);
    bof_ = !p;
    eof_ = visao_.empty();
    AjustarLimites();
    if (!EmEdicao()) CalcularCampos();
    NotificarVisao();
}

// A row outside the index's rows fails one of the leading conditions it keys, and the filter reads nothing
// after that; the conditions before it never raise. So the rows tested are the only ones that could pass or
// raise, and the view is the one a test of every row would give. The index keys the leading equalities up to
// the first condition it cannot key (`IS NULL` ones are only tested).
std::optional<std::span<const LinhaId>> TnClientDataSet::LinhasDoFiltro() {
    if (!filtrado_) return std::nullopt;
    std::vector<std::size_t> colunas;
    std::vector<IndiceIgualdades::Valor> chave;
    for (const auto& [campo, valor] : filtro_.CondicoesIniciais()) {
        const TnField* f = FindField(campo);
        // An unknown or calculated field has no column to index, and the key must stop here: going
        // on to later conditions could leave out a row on which this one would have raised.
        if (!f || f->Calculado()) break;
        // An IS NULL condition adds nothing to the key but does not end it. For A = 1, B IS NULL,
        // C = 2 the key is A and C, and B is tested by Visivel.
        if (!valor) continue;
        auto k = IndiceIgualdades::ChaveDoLiteral(dados_->GetColuna(f->coluna_), *valor);
        if (!k) break;
        colunas.push_back(f->coluna_);
        chave.push_back(std::move(*k));
    }
    if (colunas.empty()) return std::nullopt;
    // While the rows and the columns are the same, a new value in the filter costs just a lookup.
    // The span returned points into this index, so it must be used up before the index is rebuilt
    // or reset.
    if (!indiceFiltro_ || !indiceFiltro_->Serve(*dados_, colunas)) indiceFiltro_.emplace(*dados_, colunas);
    return indiceFiltro_->Linhas(chave);
}

bool TnClientDataSet::NaFaixa(LinhaId r) const {
    // Both ends belong to the range. faixa_ must be set; Visivel checks it first.
    return ordem_.CompararChave(r, faixa_->de) >= 0 && ordem_.CompararChave(r, faixa_->ate) <= 0;
}

bool TnClientDataSet::Visivel(LinhaId r) {
    // The cheapest tests go first: the range, then whether there is a filter at all. The handler
    // is asked only for rows the expression accepts.
    if (faixa_ && !NaFaixa(r)) return false;
    if (!filtrado_ || (filtro_.Vazia() && !onFilterRecord_)) return true;
    // From here the fields read row r, so the expression and the handler work on it without moving
    // the cursor.
    LeituraCandidata leitura(*this, r);
    if (!filtro_.Vazia() && !filtro_.Avaliar(AcessoLinha(*this))) return false;
    return !onFilterRecord_ || onFilterRecord_(*this);
}

void TnClientDataSet::ValidarCamposFiltro() const {
    for (const auto& nome : filtro_.Campos())
        if (!FindField(nome))
            throw EFiltroInvalido(fmt::format("Filtro de {} usa o campo {}, que não existe", nome_, nome));
}

void TnClientDataSet::SetIndexFieldNames(std::string_view campos) {
    // Field names and an index name exclude each other, so setting one clears the other. On a
    // closed dataset they are only stored, and the opening reports a wrong one.
    std::string anterior = std::exchange(indexFieldNames_, std::string(campos));
    std::string nomeAnterior = std::exchange(indexName_, std::string());
    if (!Active()) return;
    CheckBrowseMode();
    try {
        AplicarOrdem();
    } catch (...) {
        // An unknown or calculated field fails the change: both names go back and the earlier
        // order is built again before the error goes on.
        indexFieldNames_ = std::move(anterior);
        indexName_ = std::move(nomeAnterior);
        AplicarOrdem();
        throw;
    }
}

void TnClientDataSet::AddIndex(std::string nome, std::string_view campos, std::string_view descendentes) {
    if (Trim(nome).empty()) throw ENError(fmt::format("Índice sem nome em {}", nome_));
    // Only defines the index, which also works on a closed dataset; the view changes when
    // SetIndexName chooses it. The fields are not looked up here but when the order is applied.
    DefIndice def{std::move(nome), SepararNomesCampos(campos), SepararNomesCampos(descendentes)};
    if (def.campos.empty()) throw ENError(fmt::format("Índice {} sem campos em {}", def.nome, nome_));
    auto it = std::find_if(indices_.begin(), indices_.end(),
                           [&](const DefIndice& d) { return MesmoTexto(d.nome, def.nome); });
    if (it != indices_.end()) throw ENError(fmt::format("Índice {} já existe em {}", def.nome, nome_));
    indices_.push_back(std::move(def));
}

bool TnClientDataSet::TemIndice(std::string_view nome) const {
    return std::any_of(indices_.begin(), indices_.end(),
                       [&](const DefIndice& d) { return MesmoTexto(d.nome, nome); });
}

void TnClientDataSet::SetIndexName(std::string_view nome) {
    std::string anterior = std::exchange(indexName_, std::string(nome));
    std::string camposAnteriores = std::exchange(indexFieldNames_, std::string());
    if (!Active()) return;
    CheckBrowseMode();
    try {
        AplicarOrdem();
    } catch (...) {
        indexName_ = std::move(anterior);
        indexFieldNames_ = std::move(camposAnteriores);
        AplicarOrdem();
        throw;
    }
}

void TnClientDataSet::ExigirIndice() const {
    ExigirAtivo();
    if (ordem_.Campos().empty()) throw ENError(fmt::format("{} não tem índice ativo", nome_));
}

std::vector<Variant> TnClientDataSet::ConverterChave(const std::vector<Variant>& chave) const {
    const auto& campos = ordem_.Campos();
    // A key may be shorter than the index: one value is accepted for an index of two fields and
    // converts by the first of them. An empty key or a longer one raises.
    if (chave.empty() || chave.size() > campos.size())
        throw ENError(fmt::format("Chave de {} valores para um índice de {} campos em {}", chave.size(),
                                  campos.size(), nome_));
    std::vector<Variant> convertida;
    for (std::size_t i = 0; i < chave.size(); ++i) {
        const TnField* f = nullptr;
        // The order knows its keys by storage column, so the field is found back from the column.
        // There is one for each key, since AplicarOrdem takes its columns from data fields.
        for (const auto& c : campos_)
            if (!c->Calculado() && c->coluna_ == campos[i].coluna) f = c.get();
        convertida.push_back(ConverterParaCampo(chave[i], f->Tipo(), f->Escala(), f->Nome()));
    }
    return convertida;
}

bool TnClientDataSet::FindKey(const std::vector<Variant>& chave) {
    ExigirIndice();
    CheckBrowseMode();
    auto k = ConverterChave(chave);
    std::size_t p = ordem_.PrimeiraNaoMenor(visao_, k);
    // The search gives the first row not below the key, which need not match it: with 10, 20, 30
    // and the key 25 it stops on 30, the comparison fails and the cursor does not move. Past the
    // end there is no row to compare.
    if (p >= visao_.size() || ordem_.CompararChave(visao_[p], k) != 0) return false;
    IrPara(p);
    return true;
}

void TnClientDataSet::FindNearest(const std::vector<Variant>& chave) {
    ExigirIndice();
    CheckBrowseMode();
    auto k = ConverterChave(chave);
    if (visao_.empty()) return;
    // A key above every row gives one past the end, which is brought back to the last row: 35 in
    // 10, 20, 30 goes to 30.
    IrPara(std::min(ordem_.PrimeiraNaoMenor(visao_, k), visao_.size() - 1));
}

void TnClientDataSet::SetRange(const std::vector<Variant>& de, const std::vector<Variant>& ate) {
    ExigirIndice();
    CheckBrowseMode();
    // Both keys are converted before faixa_ is assigned, so a bad value leaves the earlier range
    // in force.
    faixa_ = Faixa{ConverterChave(de), ConverterChave(ate)};
    Reconstruir(false);
}

void TnClientDataSet::CancelRange() {
    if (!faixa_) return;
    CheckBrowseMode();
    faixa_.reset();
    // The current row was inside the range and is still visible without it, so the cursor can stay
    // on it.
    Reconstruir(true);
}

bool TnClientDataSet::Locate(const std::string& campos, const std::vector<Variant>& valores,
                             OpcoesLocate opcoes) {
    ExigirAtivo();
    CheckBrowseMode();
    auto nomes = SepararNomesCampos(campos);
    if (nomes.empty() || nomes.size() != valores.size())
        throw ENError(
            fmt::format("Locate em {}: {} campos e {} valores", nome_, nomes.size(), valores.size()));

    struct Criterio {
        const TnField* campo;
        Variant valor;
        bool texto; // compared as text: upper-cased and/or by prefix
        std::string procurado;
    };
    std::vector<Criterio> criterios;
    for (std::size_t i = 0; i < nomes.size(); ++i) {
        const TnField& f = FieldByName(nomes[i]);
        Variant v = ConverterParaCampo(valores[i], f.Tipo(), f.Escala(), f.Nome());
        // Only the two options need a comparison as text; without them, or for a null, the
        // converted value is compared as it is.
        bool texto = EhTipoTexto(f.Tipo()) && !v.IsNull() && (opcoes.caseInsensitive || opcoes.partialKey);
        std::string procurado = texto ? v.AsString() : std::string();
        // The searched text is folded once here, and each row's value is folded when it is tested.
        if (texto && opcoes.caseInsensitive) procurado = MaiusculaBR(procurado);
        criterios.push_back({&f, std::move(v), texto, std::move(procurado)});
    }
    auto combina = [&](LinhaId r) {
        // Fields read row r while it is tested, its calculated ones included, so a search can use
        // those too.
        LeituraCandidata leitura(*this, r);
        for (const auto& c : criterios) {
            Variant atual = c.campo->Value();
            if (!c.texto) {
                if (CompararVariants(atual, c.valor) != 0) return false;
                continue;
            }
            if (atual.IsNull()) return false;
            std::string s = opcoes.caseInsensitive ? MaiusculaBR(atual.AsString()) : atual.AsString();
            if (opcoes.partialKey ? !s.starts_with(c.procurado) : s != c.procurado) return false;
        }
        return true;
    };

    // The current index serves when its first fields are the ones searched and the comparison keeps its
    // order: no case folding of texts, a prefix only on the last field and only ascending.
    const auto& chave = ordem_.Campos();
    // With an index on CODIGO;NOME, a search by CODIGO or by both in that order can use it, while
    // a search by NOME alone walks the view.
    bool usaIndice = chave.size() >= criterios.size();
    for (std::size_t i = 0; usaIndice && i < criterios.size(); ++i) {
        const auto& c = criterios[i];
        usaIndice = !c.campo->Calculado() && c.campo->coluna_ == chave[i].coluna &&
                    !(c.texto && opcoes.caseInsensitive) &&
                    !(c.texto && opcoes.partialKey && (i + 1 < criterios.size() || chave[i].descendente));
    }
    if (usaIndice) {
        std::vector<Variant> k;
        for (const auto& c : criterios)
            k.push_back(c.valor);
        // In index order the first row not below the key is the first that can match. If it does
        // not, no later row does, and there is no need to go on.
        std::size_t p = ordem_.PrimeiraNaoMenor(visao_, k);
        if (p < visao_.size() && combina(visao_[p])) {
            IrPara(p);
            return true;
        }
        return false;
    }
    // Walked in view order, so with several matches the cursor goes to the first one shown.
    for (std::size_t p = 0; p < visao_.size(); ++p) {
        if (combina(visao_[p])) {
            IrPara(p);
            return true;
        }
    }
    return false;
}

void TnClientDataSet::SetFilter(std::string texto) {
    // Compiled before anything is stored: a text that does not compile raises with the earlier
    // filter still in place.
    auto compilado = ExpressaoFiltro::Compilar(texto);
    auto anterior = std::exchange(filtro_, std::move(compilado));
    auto textoAnterior = std::exchange(filtroTexto_, std::move(texto));
    // With filtering off the expression is only kept, and its fields are checked when SetFiltered
    // turns it on or at the next opening.
    if (!Active() || !filtrado_) return;
    CheckBrowseMode();
    try {
        ValidarCamposFiltro();
        Reconstruir(false);
    } catch (...) {
        // Expression and text go back together, and the view is built again with them before the
        // error goes on.
        filtro_ = std::move(anterior);
        filtroTexto_ = std::move(textoAnterior);
        Reconstruir(false);
        throw;
    }
}

void TnClientDataSet::SetFiltered(bool v) {
    if (v == filtrado_) return;
    filtrado_ = v;
    if (!Active()) return;
    CheckBrowseMode();
    try {
        if (v) ValidarCamposFiltro();
        Reconstruir(false);
    } catch (...) {
        // If a field is unknown or a row raises, the switch goes back to what it was and the view
        // with it.
        filtrado_ = !v;
        Reconstruir(false);
        throw;
    }
}

// ---- Clones and copies ----

std::unique_ptr<TnClientDataSet> TnClientDataSet::CloneCDS(TnClientDataSet& origem, bool filtrado) {
    origem.ExigirAtivo();
    auto clone = std::make_unique<TnClientDataSet>(origem.nome_);
    for (const auto& f : origem.campos_)
        clone->CopiarCampo(*f);
    // Called for its effect on the fields: the copies come in the same order as the originals, so
    // each one gets the same column of the shared storage. The definitions it returns are not
    // needed, since no storage is created.
    clone->NumerarColunas();
    clone->indices_ = origem.indices_;
    // Taken from the source's storage, so that Anexar does not switch off the log for both
    // datasets when the source has it on.
    clone->logChanges_ = origem.LogChanges();
    if (filtrado) {
        clone->filtroTexto_ = origem.filtroTexto_;
        clone->filtro_ = origem.filtro_;
        clone->filtrado_ = origem.filtrado_;
        clone->indexFieldNames_ = origem.indexFieldNames_;
        clone->indexName_ = origem.indexName_;
    }
    // The same storage, not a copy: rows changed through either dataset appear in both, while
    // cursor, edit, filter and order are each one's own.
    clone->Anexar(origem.dados_);
    return clone;
}

void TnClientDataSet::EmptyDataSet() {
    ExigirAtivo();
    // An edit in progress is dropped, since its row is about to disappear.
    Cancel();
    dados_->Esvaziar();
}

void TnClientDataSet::ExigirLinhaGravavelNaBase(LinhaId r) const {
    if (r >= dados_->QtdLinhas() || dados_->Excluida(r))
        throw ENError(fmt::format("Registro não encontrado em {}", nome_));
    // While this dataset edits the row, the buffer still stands over its values, so a direct write
    // is refused.
    if (EmEdicao() && linhaEditada_ == r)
        throw ENError(fmt::format("O registro em edição em {} não pode ser gravado diretamente", nome_));
}

void TnClientDataSet::ExigirCampoGravavelNaBase(const TnField& f) const {
    // coluna_ has meaning only inside its own dataset, and a calculated field has no storage
    // column to write.
    if (f.ds_ != this || f.Calculado())
        throw ENError(fmt::format("O campo {} não pode ser gravado diretamente em {}", f.Nome(), nome_));
}

void TnClientDataSet::ValorParaBase(const TnField& f, const Variant& v,
                                    std::pair<std::size_t, Variant>& saida) {
    saida.first = f.coluna_;
    // A value already in its field's form is copied once, without a temporary.
    if (ProntoParaCampo(v, f.Tipo()))
        saida.second = v;
    else
        saida.second = ConverterParaCampo(v, f.Tipo(), f.Escala(), f.Nome());
}

void TnClientDataSet::GravarNaBase(const Bookmark& linha,
                                   std::initializer_list<std::pair<TnField*, Variant>> valores) {
    ExigirAtivo();
    const LinhaId r = linha.linha;
    ExigirLinhaGravavelNaBase(r);
    // A few values convert on the stack; more take the heap.
    constexpr std::size_t kNaPilha = 8;
    std::array<std::pair<std::size_t, Variant>, kNaPilha> naPilha;
    // Three values use the array and leave this vector empty; nine give a vector of nine, and the
    // span below picks whichever is in use.
    std::vector<std::pair<std::size_t, Variant>> noHeap(valores.size() > kNaPilha ? valores.size() : 0);
    const std::span<std::pair<std::size_t, Variant>> convertidos =
        noHeap.empty() ? std::span(naPilha).first(valores.size()) : std::span(noHeap);
    std::size_t i = 0;
    // Each field is checked and each value converted before the storage is called, so an error in
    // the last one leaves the row as it was. The fields' handlers and the read-only flag play no
    // part in this way of writing.
    for (const auto& [f, v] : valores) {
        ExigirCampoGravavelNaBase(*f);
        ValorParaBase(*f, v, convertidos[i++]);
    }
    dados_->GravarComoBase(r, convertidos);
}

void TnClientDataSet::GravarNaBase(std::size_t qtd, std::span<TnField* const> campos,
                                   const std::function<Bookmark(std::size_t, std::span<Variant>)>& linha) {
    ExigirAtivo();
    // The fields are the same for every row, so they are checked once; the rows are checked one by
    // one as the callback names them.
    for (const TnField* f : campos)
        ExigirCampoGravavelNaBase(*f);
    // One buffer for every row: the values as given, then in their fields' form.
    std::vector<Variant> dados(campos.size());
    std::vector<std::pair<std::size_t, Variant>> convertidos(campos.size());
    dados_->GravarComoBase(qtd, [&](std::size_t i) {
        // The callback fills dados and returns the row. The buffer is not cleared in between, so a
        // value it does not set is the one given for the row before.
        const LinhaId r = linha(i, dados).linha;
        ExigirLinhaGravavelNaBase(r);
        for (std::size_t c = 0; c < campos.size(); ++c)
            ValorParaBase(*campos[c], dados[c], convertidos[c]);
        return ArmazenamentoDados::LinhaBase{r, convertidos};
    });
}

void TnClientDataSet::AcrescentarLinhas(
    std::size_t qtd, const std::function<void(std::size_t, std::vector<Variant>&)>& preencher) {
    AcrescentarLinhas([&](std::size_t i, std::vector<Variant>& valores) {
        // preencher runs for 0 to qtd - 1, and the call with i == qtd ends the append.
        if (i == qtd) return false;
        preencher(i, valores);
        return true;
    });
}

void TnClientDataSet::AcrescentarLinhas(
    const std::function<bool(std::size_t, std::vector<Variant>&)>& preencher) {
    std::vector<Variant> valores;
    AcrescentarLinhasTipadas([&](std::size_t i, LinhaAcrescida& linha) {
        // Cleared and made anew: cheaper than assigning a null over every value.
        valores.clear();
        valores.resize(linha.QtdCampos());
        if (!preencher(i, valores)) return false;
        // The callback holds the vector itself and may have resized it. The values are matched to
        // fields by position, so the count must be exact.
        if (valores.size() != linha.QtdCampos())
            throw ENError(
                fmt::format("{} valores para os {} campos de {}", valores.size(), linha.QtdCampos(), nome_));
        for (std::size_t c = 0; c < valores.size(); ++c)
            linha.SetValor(c, valores[c]);
        return true;
    });
}

void TnClientDataSet::AcrescentarLinhasTipadas(
    const std::function<bool(std::size_t, LinhaAcrescida&)>& preencher) {
    ExigirAtivo();
    CheckBrowseMode();
    std::vector<LinhaAcrescida::Campo> campos;
    // Calculated fields are left out, so the positions a filler uses are those of PosicoesDados.
    for (const auto& f : campos_)
        if (!f->Calculado()) campos.push_back({&dados_->GetColuna(f->coluna_), f.get()});
    LinhaAcrescida linha(std::move(campos), nome_);
    const LinhaId inicio = dados_->QtdLinhas();
    LinhaId feitas = 0;
    try {
        for (std::size_t i = 0;; ++i) {
            // Each row starts where the finished ones end: with 100 rows before and 3 done, at
            // 103. LinhaAcrescida takes a column of that length as not yet set.
            linha.Iniciar(inicio + feitas);
            if (!preencher(i, linha)) {
                // A filler may set some fields before it finds there is nothing more, so those
                // values are taken out again.
                linha.Desfazer();
                break;
            }
            linha.Concluir();
            ++feitas;
        }
    } catch (...) {
        // Only the row that failed is undone. If the fourth raises, the three before it stay and
        // are announced to the storage before the error goes on.
        linha.Desfazer();
        dados_->ConcluirAcrescimo(feitas);
        throw;
    }
    dados_->ConcluirAcrescimo(feitas);
}

void TnClientDataSet::ForEach(const std::function<void(TnClientDataSet&)>& fn, std::size_t inicio,
                              std::size_t quantidade) {
    ExigirAtivo();
    CheckBrowseMode();
    DisableControls();
    SetSavePoint();
    // A local object, so the cursor and the controls come back also when fn raises. The cursor is
    // restored before the controls are enabled, and so the whole visit ends in one notice.
    struct Restaurar {
        TnClientDataSet& ds;
        ~Restaurar() {
            try {
                ds.RestoreSavePoint();
            } catch (...) {
                // The visit's own error is the one to report.
            }
            ds.EnableControls();
        }
    } restaurar{*this};
    First();
    // A start past the last row sets eof_ and nothing is visited: with 3 rows, 2 begins on the
    // last one, while 3 moves only two steps and ends there. The limit is there because MoveBy
    // takes an int.
    if (inicio > 0) MoveBy(static_cast<int>(std::min<std::size_t>(inicio, INT_MAX)));
    for (std::size_t n = 0; n < quantidade && !Eof(); ++n, Next())
        fn(*this);
}

std::vector<std::vector<Variant>> TnClientDataSet::GetFieldRecordValues() {
    std::vector<std::vector<Variant>> linhas;
    if (!Active()) return linhas;
    linhas.reserve(visao_.size());
    for (LinhaId r : visao_) {
        // Makes the calculated fields those of row r, without moving the cursor. An open edit does
        // not show: the values are the stored ones.
        LeituraCandidata leitura(*this, r);
        linhas.push_back(ValoresDaLinha(r, false));
    }
    return linhas;
}

void CopyDataCDS(TnClientDataSet& origem, TnClientDataSet& destino) {
    if (&origem == &destino) throw ENError("CopyDataCDS: origem e destino são o mesmo dataset");
    origem.ExigirAtivo();
    // Closed first, since its field list is replaced and the columns of an open storage would no
    // longer match it.
    destino.Close();
    destino.campos_.clear();
    destino.IndexarNomes();
    for (const auto& f : origem.campos_)
        destino.CopiarCampo(*f);
    destino.Disparar(Evento::BeforeOpen);
    auto dados = std::make_shared<ArmazenamentoDados>(destino.NumerarColunas());
    // Both number their stored fields in field order, so the columns match one to one.
    for (std::size_t c = 0; c < dados->QtdColunas(); ++c) {
        const Coluna& de = origem.dados_->GetColuna(c);
        Coluna& para = dados->GetColuna(c);
        // Only the rows in the source's view are copied, in the order shown. They are numbered
        // from 0 in the copy, so a bookmark of the source does not fit it.
        for (LinhaId r : origem.visao_)
            CopiarValorColuna(de, para, r);
    }
    dados->ConcluirCarga(static_cast<LinhaId>(origem.visao_.size()));
    destino.Anexar(std::move(dados));
    destino.ConcluirAbertura();
}

std::unique_ptr<TnClientDataSet> ClonarCDS(TnClientDataSet& origem) {
    // Unlike CloneCDS, the result has a storage of its own, and changes in one are not seen in the
    // other.
    auto copia = std::make_unique<TnClientDataSet>(origem.Nome());
    CopyDataCDS(origem, *copia);
    return copia;
}

// ---- Aggregates ----

Decimal TnClientDataSet::SumFloatValue(std::string_view campo) const {
    if (!Active()) return Decimal();
    const Coluna& col = ColunaDe(campo);
    Decimal soma;
    for (LinhaId r : visao_)
        if (!col.Nulo(r)) soma += col.LerDecimal(r);
    return soma;
}

int TnClientDataSet::Contar(std::string_view campo) const {
    if (!Active()) return 0;
    const Coluna& col = ColunaDe(campo);
    return static_cast<int>(
        std::count_if(visao_.begin(), visao_.end(), [&](LinhaId r) { return !col.Nulo(r); }));
}

Variant TnClientDataSet::Maximo(std::string_view campo) const {
    if (!Active()) return {};
    const Coluna& col = ColunaDe(campo);
    LinhaId melhor = kSemLinha;
    for (LinhaId r : visao_)
        if (!col.Nulo(r) && (melhor == kSemLinha || col.Comparar(r, melhor) > 0)) melhor = r;
    return melhor == kSemLinha ? Variant() : col.Ler(melhor);
}

Variant TnClientDataSet::Minimo(std::string_view campo) const {
    if (!Active()) return {};
    const Coluna& col = ColunaDe(campo);
    LinhaId melhor = kSemLinha;
    for (LinhaId r : visao_)
        if (!col.Nulo(r) && (melhor == kSemLinha || col.Comparar(r, melhor) < 0)) melhor = r;
    return melhor == kSemLinha ? Variant() : col.Ler(melhor);
}

void DepoisDoEvento(TnClientDataSet& ds, Evento evento, std::function<void()> fn) {
    // The current handler is taken out and then wrapped, so repeated calls build a chain that runs
    // in the order it was added. If an earlier handler raises, fn does not run.
    auto anterior = ds.SetEvento(evento, nullptr);
    ds.SetEvento(evento, [fn = std::move(fn), anterior = std::move(anterior)](TnClientDataSet& d) {
        if (anterior) anterior(d);
        fn();
    });
}

void DepoisDaAlteracao(TnField& campo, std::function<void()> fn) {
    // The same chaining for a field's change handler: the one already there runs first and then
    // fn.
    auto anterior = campo.SetOnChange(nullptr);
    campo.SetOnChange([fn = std::move(fn), anterior = std::move(anterior)](TnField& f) {
        if (anterior) anterior(f);
        fn();
    });
}

} // namespace fw
