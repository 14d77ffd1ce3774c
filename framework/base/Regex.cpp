/*
 * Wraps PCRE2 for searching, counting and replacing in UTF-8 text. The constructor compiles the
 * pattern, sets the match limit and reads the group names; after that the searches only read this
 * state. Casa, Primeira, Todas and ContarOcorrencias share the loop in ParaCada and differ in the
 * callback, which ends the loop by returning false. Substituir leaves the loop to PCRE2's own
 * replacement function. PCRE2 failures become ENError, while a failed allocation of match data or
 * context throws bad_alloc.
 */
#include "framework/base/Regex.h"

#include "framework/base/Erros.h"

#include <fmt/format.h>
#include <tuple>
#include <utility>

// Must be defined before pcre2.h is included: it makes the generic names, such as pcre2_compile,
// stand for the 8-bit functions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace fw {

namespace {

// Backtracking steps one search may take: room for ".*x" over about ten megabytes of text, while a
// catastrophic pattern reaches it in about a tenth of a second.
constexpr std::uint32_t kLimiteCasamento = 10'000'000;

struct LiberaCodigo {
    void operator()(pcre2_code* c) const { pcre2_code_free(c); }
};
struct LiberaContextoRegex {
    void operator()(pcre2_match_context* c) const { pcre2_match_context_free(c); }
};
struct LiberaDados {
    void operator()(pcre2_match_data* d) const { pcre2_match_data_free(d); }
};

std::string MensagemPcre(int codigo) {
    PCRE2_UCHAR buf[256];
    // A negative result means an unknown code or a message that does not fit; the bare number is
    // reported then.
    if (pcre2_get_error_message(codigo, buf, sizeof buf) < 0) return fmt::format("erro {}", codigo);
    return reinterpret_cast<const char*>(buf);
}

[[noreturn]] void LancarErro(int rc) {
    if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT)
        throw ENError("A expressão regular excedeu o limite de processamento (" + MensagemPcre(rc) + ")");
    throw ENError("Falha ao aplicar a expressão regular: " + MensagemPcre(rc));
}

void VerificarResultado(int rc) {
    // No match is a normal outcome, although PCRE2 reports it as a negative code like the errors.
    if (rc < 0 && rc != PCRE2_ERROR_NOMATCH) LancarErro(rc);
}

// PCRE2 wants a non-null subject even when it is empty.
PCRE2_SPTR Sujeito(std::string_view texto) {
    return reinterpret_cast<PCRE2_SPTR>(texto.data() ? texto.data() : "");
}

std::uint32_t OpcoesCompilacao(OpcaoRegex opcoes) {
    const auto tem = [&](OpcaoRegex o) {
        return (static_cast<unsigned>(opcoes) & static_cast<unsigned>(o)) != 0;
    };
    // UCP makes \w, \d and \b follow Unicode, so accented letters count as word characters. With
    // MATCH_INVALID_UTF, broken bytes in the text do not make the search fail; they just match
    // nothing.
    std::uint32_t r = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
    if (tem(OpcaoRegex::IgnorarCaixa)) r |= PCRE2_CASELESS;
    if (tem(OpcaoRegex::Multilinha)) r |= PCRE2_MULTILINE;
    if (tem(OpcaoRegex::PontoTudo)) r |= PCRE2_DOTALL;
    if (tem(OpcaoRegex::Estendido)) r |= PCRE2_EXTENDED;
    return r;
}

} // namespace

struct Regex::Impl {
    std::unique_ptr<pcre2_code, LiberaCodigo> codigo;
    std::unique_ptr<pcre2_match_context, LiberaContextoRegex> contexto;
    std::uint32_t capturas = 0;
    std::vector<std::pair<std::string, std::uint32_t>> nomes;

    // Needs a compiled codigo. It also sets capturas, from which Montar sizes the group list.
    void LerNomes() {
        std::uint32_t quantos = 0, tamanho = 0;
        PCRE2_SPTR tabela = nullptr;
        pcre2_pattern_info(codigo.get(), PCRE2_INFO_CAPTURECOUNT, &capturas);
        pcre2_pattern_info(codigo.get(), PCRE2_INFO_NAMECOUNT, &quantos);
        pcre2_pattern_info(codigo.get(), PCRE2_INFO_NAMEENTRYSIZE, &tamanho);
        pcre2_pattern_info(codigo.get(), PCRE2_INFO_NAMETABLE, &tabela);
        // Each entry: the group number in two bytes, most significant first, then the name and a NUL.
        for (std::uint32_t i = 0; i < quantos; ++i) {
            const PCRE2_SPTR e = tabela + static_cast<std::size_t>(i) * tamanho;
            // The bytes 0 and 3 followed by "ano" give the pair ("ano", 3).
            nomes.emplace_back(reinterpret_cast<const char*>(e + 2),
                               static_cast<std::uint32_t>(e[0] << 8 | e[1]));
        }
    }

    // Calls f(ovector, rc) for each match until it answers false.
    template <class F> void ParaCada(std::string_view texto, F&& f) const {
        // Sized from the pattern, so there is room for all groups and rc is not 0 on a match.
        std::unique_ptr<pcre2_match_data, LiberaDados> dados(
            pcre2_match_data_create_from_pattern(codigo.get(), nullptr));
        if (!dados) throw std::bad_alloc();
        std::size_t inicio = 0;
        std::uint32_t opcoes = 0;
        // The end of the text is a valid start: an empty match can lie there, and an empty text is
        // still searched once.
        while (inicio <= texto.size()) {
            const int rc = pcre2_match(codigo.get(), Sujeito(texto), texto.size(), inicio, opcoes,
                                       dados.get(), contexto.get());
            if (rc == PCRE2_ERROR_NOMATCH) {
                // Options of 0 mean an ordinary search, which has looked through the whole rest of
                // the text, so there is nothing more to find.
                if (opcoes == 0) return;
                // No non-empty match where the empty one was: step over one character.
                ++inicio;
                // Bytes of the form 10xxxxxx continue a UTF-8 character; skipping them keeps the
                // next search from starting inside one.
                while (inicio < texto.size() && (static_cast<unsigned char>(texto[inicio]) & 0xC0) == 0x80)
                    ++inicio;
                opcoes = 0;
                continue;
            }
            VerificarResultado(rc);
            const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(dados.get());
            if (!f(ov, rc)) return;
            inicio = ov[1];
            // After an empty match the next try stays at the same place but must match something
            // there, otherwise the loop would find the same empty match forever. With a* on "ba":
            // empty at 0, the retry fails and steps to 1, "a" from 1 to 2, empty at 2, then the
            // end.
            opcoes = ov[0] == ov[1] ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
        }
    }

    Ocorrencia Montar(std::string_view texto, const PCRE2_SIZE* ov, int rc) const {
        Ocorrencia o;
        o.inicio = ov[0];
        o.fim = ov[1];
        o.grupos.resize(capturas + 1);
        // rc is one more than the highest group set. For (a)|(b), "a" gives rc 2, so group 2 is
        // not read; "b" gives rc 3 with group 1 unset. Such groups keep their default value.
        for (std::uint32_t i = 0; i <= capturas && static_cast<int>(i) < rc; ++i)
            if (ov[2 * i] != PCRE2_UNSET)
                o.grupos[i] = std::string(texto.substr(ov[2 * i], ov[2 * i + 1] - ov[2 * i]));
        for (const auto& [nome, numero] : nomes)
            o.nomeados[nome] = o.grupos[numero];
        return o;
    }
};

Regex::Regex(std::string_view padrao, OpcaoRegex opcoes) : impl_(std::make_unique<Impl>()) {
    int erro = 0;
    PCRE2_SIZE posicao = 0;
    impl_->codigo.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(padrao.data() ? padrao.data() : ""),
                                      padrao.size(), OpcoesCompilacao(opcoes), &erro, &posicao, nullptr));
    if (!impl_->codigo)
        throw ENError(
            fmt::format("Expressão regular inválida na posição {}: {}", posicao, MensagemPcre(erro)));
    impl_->contexto.reset(pcre2_match_context_create(nullptr));
    if (!impl_->contexto) throw std::bad_alloc();
    // Searches and replacements both pass this context, so the limit holds for either; reaching it
    // ends in ENError.
    pcre2_set_match_limit(impl_->contexto.get(), kLimiteCasamento);
    impl_->LerNomes();
}

// Defined here, where Impl is a complete type, as its unique_ptr needs in order to delete it.
Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

bool Regex::Casa(std::string_view texto) const {
    bool achou = false;
    impl_->ParaCada(texto, [&](const PCRE2_SIZE*, int) {
        achou = true;
        return false;
    });
    return achou;
}

std::optional<Ocorrencia> Regex::Primeira(std::string_view texto) const {
    std::optional<Ocorrencia> r;
    impl_->ParaCada(texto, [&](const PCRE2_SIZE* ov, int rc) {
        r = impl_->Montar(texto, ov, rc);
        return false;
    });
    return r;
}

std::vector<Ocorrencia> Regex::Todas(std::string_view texto) const {
    std::vector<Ocorrencia> r;
    impl_->ParaCada(texto, [&](const PCRE2_SIZE* ov, int rc) {
        r.push_back(impl_->Montar(texto, ov, rc));
        return true;
    });
    return r;
}

std::size_t Regex::ContarOcorrencias(std::string_view texto) const {
    std::size_t n = 0;
    impl_->ParaCada(texto, [&](const PCRE2_SIZE*, int) {
        // Counts without building an Ocorrencia, so no group text is copied; empty matches count
        // too.
        ++n;
        return true;
    });
    return n;
}

std::string Regex::Substituir(std::string_view texto, std::string_view substituto, bool todas) const {
    // UNSET_EMPTY lets the replacement name a group that took no part in the match; without it
    // PCRE2 returns an error. OVERFLOW_LENGTH makes a call with too little room report the size it
    // needs.
    const std::uint32_t opcoes = PCRE2_SUBSTITUTE_OVERFLOW_LENGTH | PCRE2_SUBSTITUTE_UNSET_EMPTY |
                                 (todas ? PCRE2_SUBSTITUTE_GLOBAL : 0U);
    std::string saida(texto.size() + substituto.size() + 64, '\0');
    auto substituir = [&] {
        // Goes in as the buffer's capacity and comes out as the length written, or as the length
        // needed when the buffer was too small.
        PCRE2_SIZE tamanho = saida.size();
        const int rc = pcre2_substitute(impl_->codigo.get(), Sujeito(texto), texto.size(), 0, opcoes, nullptr,
                                        impl_->contexto.get(), Sujeito(substituto), substituto.size(),
                                        reinterpret_cast<PCRE2_UCHAR*>(saida.data()), &tamanho);
        return std::pair{rc, tamanho};
    };
    auto [rc, tamanho] = substituir();
    if (rc == PCRE2_ERROR_NOMEMORY) {
        // The first call measured the room needed.
        saida.resize(tamanho);
        std::tie(rc, tamanho) = substituir();
    }
    // A result of 0 is not an error: nothing matched and the output is the text unchanged.
    if (rc < 0) LancarErro(rc);
    // The length on success leaves out the closing NUL, so this cuts it off along with the spare
    // room.
    saida.resize(tamanho);
    return saida;
}

} // namespace fw
