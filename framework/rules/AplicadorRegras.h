#pragma once
// Applies the rules of a set of fields or parameter items to whatever shows them: a dataset's fields or a
// process's panel. All rules run when the record or panel is set up; afterwards only the rules that read a
// changed name run again, and when one of them changes a value, the rules that read that value follow.

#include "framework/base/Variant.h"
#include "framework/data/TnFieldDefinicao.h"
#include "framework/rules/ContextoRegra.h"
#include "framework/rules/RegrasCompiladas.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// What the rules act on, by field or item name (ASCII case ignored).
class IAlvoRegras {
public:
    virtual ~IAlvoRegras() = default;
    virtual void AplicarHabilitado(std::string_view nome, bool habilitado) = 0;
    virtual void AplicarVisivel(std::string_view nome, bool visivel) = 0;
    virtual void AplicarRequerido(std::string_view nome, bool requerido) = 0;
    // Forced and proposed values, and null to clear. A target whose value change calls back CampoAlterado
    // may do so: the applier ignores those calls and follows the change itself.
    virtual void AplicarValor(std::string_view nome, const Variant& valor) = 0;
    virtual void AplicarMascara(std::string_view nome, const std::string& mascara) = 0;
    virtual void AplicarEstilo(std::string_view nome, const std::string& estilo) = 0;
};

// The last result of each kind of rule of one field; kinds without a rule stay empty.
struct EstadoRegras {
    std::optional<bool> habilitado;
    std::optional<bool> visivel;
    std::optional<bool> requerido;
    std::optional<std::string> mascara;
    std::optional<std::string> estilo;
    // The badge's text; read from here by whatever shows the field, no target is told.
    std::optional<std::string> informacao;
};

class AplicadorRegras {
public:
    // Compiles the texts of one field or item (defining a name again replaces its rules). Throws
    // ERegraInvalida with the field's name in front of the reason.
    void Definir(std::string nome, const RegrasCampo& textos);
    bool Vazio() const { return entradas_.empty(); }
    // Whether some rule reads the name.
    bool Observa(std::string_view nome) const;

    // Every rule: on open, on a new record, on moving to another record.
    void AvaliarTodas(const ContextoRegra& contexto, IAlvoRegras& alvo);
    // The rules that read `nome`, and in turn those that read a value they changed. A field is evaluated at
    // most once per change, so rules that feed each other cannot loop.
    void CampoAlterado(std::string_view nome, const ContextoRegra& contexto, IAlvoRegras& alvo);

    EstadoRegras Estado(std::string_view nome) const;

private:
    struct Entrada {
        std::string nome; // as declared
        RegrasCompiladas regras;
        // The text of each rule, in the order of `regras`, as an index into textos_.
        std::vector<std::size_t> textos;
        EstadoRegras estado;
    };

    // One distinct rule text: how many rules have it, and its last result within a pass.
    struct Texto {
        std::size_t usos = 0;
        std::uint64_t versao = 0;
        Variant resultado;
    };

    // Evaluates one field's rules; returns the names whose value it changed.
    std::vector<std::string> Avaliar(Entrada& entrada, const ContextoRegra& contexto, IAlvoRegras& alvo);
    // `avaliados` by entry: an entry is one field's rules, defined once per folded name.
    void Propagar(std::vector<std::string> alterados, std::vector<bool>& avaliados,
                  const ContextoRegra& contexto, IAlvoRegras& alvo);
    void Indexar(std::size_t indice);
    void ContarTextos(Entrada& entrada);
    void DescontarTextos(const Entrada& entrada);
    // The value of a rule, reusing the result of the same text evaluated earlier in the pass when no value
    // was written since.
    Variant Resultado(const ExpressaoRegra& regra, std::size_t texto, const ContextoRegra& contexto);
    // Forgets every kept result: a pass starts or a value was written.
    void EsquecerResultados() { ++versao_; }

    std::vector<Entrada> entradas_;
    // Folded name -> entry.
    std::map<std::string, std::size_t, std::less<>> porNome_;
    // Folded name read -> entries reading it.
    std::map<std::string, std::vector<std::size_t>, std::less<>> leitores_;
    bool aplicando_ = false;
    // Rule text -> index into textos_.
    std::map<std::string, std::size_t, std::less<>> indiceTexto_;
    // Only a text that several rules share keeps its result, and only while versao_ stays the same: it moves
    // when a pass starts and whenever a value is written, since a written value may change what a rule reads.
    std::vector<Texto> textos_;
    std::uint64_t versao_ = 0;
};

} // namespace fw
