/*
 * Reads a page of receipts in one pass over the JSON text, keeping only "pages" and the known
 * members of the objects in "list", without building a tree of the whole page. Ler clears the
 * state and hands the text to Sax, which writes straight into the reader's fields. At any moment
 * an event goes to one of three places: the tree builder while a kept structure is open, the skip
 * counter inside an unread one, or the walk itself. The elements' storage is reused from one
 * reading to the next.
 */
#include "reconciliation/open_finance_cards/LeitorPaginaRecebimentosEquals.h"

#include "framework/base/Json.h"

namespace vorn {
namespace {

using Json = nlohmann::json;

// The order has to follow the Membro enumeration, because NomeMembro uses its value as the index
// and the elements' values and presence marks use the same positions.
constexpr std::array<std::string_view, LeitorPaginaRecebimentosEquals::kMembros> kNomesMembros{
    "data",    "idAdquirente",  "nomeAdquirente",         "idModalidade",    "idBandeira", "idBanco",
    "agencia", "contaCorrente", "idCategoriaRecebimento", "idTipoTransacao", "valor"};

// One past the last valid index, so it can never be taken for a member.
constexpr std::size_t kNenhum = LeitorPaginaRecebimentosEquals::kMembros;

std::size_t IndiceMembro(std::string_view nome) {
    for (std::size_t i = 0; i < kNomesMembros.size(); ++i)
        if (kNomesMembros[i] == nome) return i;
    return kNenhum;
}

// A text value written over the one kept, its storage reused.
void AtribuirTexto(Json& destino, const std::string& texto) {
    if (destino.is_string())
        destino.get_ref<std::string&>() = texto;
    else
        destino = texto;
}

} // namespace

// Where the walk is: 0 before the top level's value, 1 inside the top object, 2 inside its "list", 3 inside
// an element. Values nobody reads are skipped (their depth counted); a structured value that is read is
// handed whole to the tree builder.
class LeitorPaginaRecebimentosEquals::Sax {
public:
    explicit Sax(LeitorPaginaRecebimentosEquals& leitor) : l_(leitor) {}

    bool null() {
        return Escalar(nullptr, [](auto& sub) { return sub.null(); });
    }
    bool boolean(bool v) {
        return Escalar(v, [v](auto& sub) { return sub.boolean(v); });
    }
    bool number_integer(Json::number_integer_t v) {
        return Escalar(v, [v](auto& sub) { return sub.number_integer(v); });
    }
    bool number_unsigned(Json::number_unsigned_t v) {
        return Escalar(v, [v](auto& sub) { return sub.number_unsigned(v); });
    }
    bool number_float(Json::number_float_t v, const Json::string_t& s) {
        return Escalar(v, [v, &s](auto& sub) { return sub.number_float(v, s); });
    }
    // Does not go through Escalar, so that AtribuirTexto can reuse the string already held at the
    // destination.
    bool string(Json::string_t& v) {
        if (construtor_) return construtor_->string(v);
        if (pular_) return true;
        if (auto* destino = DestinoEscalar()) AtribuirTexto(*destino, v);
        return true;
    }
    bool binary(Json::binary_t& v) {
        return Escalar(Json::binary(v), [&v](auto& sub) { return sub.binary(v); });
    }

    bool start_object(std::size_t n) { return Abrir(true, n); }
    bool start_array(std::size_t n) { return Abrir(false, n); }
    bool end_object() { return Fechar(true); }
    bool end_array() { return Fechar(false); }

    bool key(Json::string_t& nome) {
        if (construtor_) return construtor_->key(nome);
        if (pular_) return true;
        // Keys matter only in the top object and in an element; the names inside skipped or built
        // values have already returned above.
        if (prof_ == 1)
            alvo_ = nome == "pages" ? Alvo::Paginas : nome == "list" ? Alvo::Lista : Alvo::Outro;
        else if (prof_ == 3)
            membro_ = IndiceMembro(nome);
        return true;
    }

    // Returning false makes the parse end with false instead of an exception.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    enum class Alvo { Paginas, Lista, Outro };

    // The value a scalar at this place is kept in; nullptr when it is not read.
    Json* DestinoEscalar() {
        switch (prof_) {
        case 0:
            l_.objeto_ = false;
            return nullptr;
        case 1:
            // Set even for a null, so a "pages" that came as null differs from one that did not
            // come; a repeated key replaces the earlier value.
            if (alvo_ == Alvo::Paginas) return &l_.paginas_.emplace();
            if (alvo_ == Alvo::Lista) l_.lista_ = EstadoLista::OutroTipo;
            return nullptr;
        case 2:
            // A scalar in the list still takes a place, with objeto false, so the elements keep
            // the count of the list.
            l_.NovoElemento();
            return nullptr;
        default:
            return DestinoMembro();
        }
    }

    // Marks the member present and gives its place in the current element, the last one used. A
    // repeated member overwrites the value before it.
    Json* DestinoMembro() {
        if (membro_ == kNenhum) return nullptr;
        auto& e = l_.elementos_[l_.usados_ - 1];
        e.presentes[membro_] = true;
        return &e.valores[membro_];
    }

    template <typename T, typename Encaminhar> bool Escalar(T&& valor, Encaminhar encaminhar) {
        if (construtor_) return encaminhar(*construtor_);
        if (pular_) return true;
        if (auto* destino = DestinoEscalar()) *destino = std::forward<T>(valor);
        return true;
    }

    // Opens an object or array at the current place. In {"list":[{"valor":[1]}]} the first three
    // openings take prof_ to 1, 2 and 3; the fourth is the value of a known member, so it goes to
    // the builder and prof_ stays at 3.
    bool Abrir(bool objeto, std::size_t n) {
        // Refused before anything deeper is read or built.
        if (++niveis_ > fw::kProfundidadeMaximaJson) {
            l_.profundoDemais_ = true;
            return false;
        }
        // Inner openings of a structure being built are counted, so that Fechar knows which
        // closing ends it.
        if (construtor_) {
            ++profConstrucao_;
            return objeto ? construtor_->start_object(n) : construtor_->start_array(n);
        }
        if (pular_) {
            ++pular_;
            return true;
        }
        Json* destino = nullptr;
        switch (prof_) {
        case 0:
            // A top-level array leaves prof_ at 0 and is skipped whole.
            l_.objeto_ = objeto;
            if (objeto) {
                prof_ = 1;
                return true;
            }
            break;
        case 1:
            if (alvo_ == Alvo::Paginas) destino = &l_.paginas_.emplace();
            if (alvo_ == Alvo::Lista) {
                l_.lista_ = objeto ? EstadoLista::OutroTipo : EstadoLista::Lista;
                if (!objeto) {
                    // A second "list" starts the elements over, so the last one wins.
                    l_.usados_ = 0;
                    prof_ = 2;
                    return true;
                }
            }
            break;
        case 2:
            l_.NovoElemento().objeto = objeto;
            if (objeto) {
                // Clears the member left by the previous element before this one's keys arrive.
                membro_ = kNenhum;
                prof_ = 3;
                return true;
            }
            break;
        default:
            destino = DestinoMembro();
            break;
        }
        if (!destino) {
            pular_ = 1;
            return true;
        }
        // The builder writes through a reference to the destination, which must not move
        // meanwhile. It does not, because every event goes to the builder until it closes, so
        // NovoElemento cannot grow the elements. The false keeps the builder from throwing.
        construtor_.emplace(*destino, false);
        profConstrucao_ = 1;
        return objeto ? construtor_->start_object(n) : construtor_->start_array(n);
    }

    bool Fechar(bool objeto) {
        // Counted down in all three cases, to match the count Abrir makes before choosing one.
        --niveis_;
        if (construtor_) {
            const bool ok = objeto ? construtor_->end_object() : construtor_->end_array();
            if (--profConstrucao_ == 0) construtor_.reset();
            return ok;
        }
        if (pular_) {
            --pular_;
            return true;
        }
        // An element's object ends back in the list, the list back in the top object, the top object at 0.
        prof_ = prof_ == 3 ? 2 : prof_ == 2 ? 1 : 0;
        return true;
    }

    LeitorPaginaRecebimentosEquals& l_;
    int prof_ = 0;
    Alvo alvo_ = Alvo::Outro;
    std::size_t membro_ = kNenhum;
    int pular_ = 0;
    std::optional<nlohmann::detail::json_sax_dom_parser<Json>> construtor_;
    int profConstrucao_ = 0;
    int niveis_ = 0;
};

std::string_view LeitorPaginaRecebimentosEquals::NomeMembro(Membro m) {
    return kNomesMembros[static_cast<std::size_t>(m)];
}

// Reuses an element of an earlier reading when there is one. Only the marks are cleared: valores
// keeps the old contents, so a value counts only when its presentes mark is set.
LeitorPaginaRecebimentosEquals::Elemento& LeitorPaginaRecebimentosEquals::NovoElemento() {
    if (usados_ == elementos_.size()) elementos_.emplace_back();
    auto& e = elementos_[usados_++];
    e.objeto = false;
    e.presentes.fill(false);
    return e;
}

// False means malformed text or nesting beyond the limit, and profundoDemais_ tells the second
// case. The fields may then hold a partial reading.
bool LeitorPaginaRecebimentosEquals::Ler(const std::string& texto) {
    objeto_ = false;
    paginas_.reset();
    lista_ = EstadoLista::Ausente;
    usados_ = 0;
    profundoDemais_ = false;
    Sax sax(*this);
    return Json::sax_parse(texto, &sax);
}

} // namespace vorn
