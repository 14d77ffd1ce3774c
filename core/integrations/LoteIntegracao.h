#pragma once
// The lot that receives the entries of an integration, written through the lot register so its own rules
// hold (dates in order, a company that uses lots).

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include "framework/base/Variant.h"

#include <cstdint>
#include <optional>
#include <string>

namespace fw {
class Sessao;
}

namespace vorn::integracao {

// True while the browser's panel is checked before its run: a file item then holds the id of a file the
// browser sent, which the web layer has checked; the run itself sees the stored file's path.
bool ArquivoEnviadoAindaSemCaminho(fw::Sessao& sessao);

struct LoteIntegracao {
    int empresa = 0;
    std::int64_t codigo = 0;
    std::string descricao;
    std::string origem;
    fw::Data inicio, fim;
    fw::Decimal valor;
};

// The company a batch posts into, as the session's selected company while the batch runs: the entry and
// lot modules the posting creates work on the selected company. The previous selection comes back after.
class EscopoEmpresaIntegracao {
public:
    EscopoEmpresaIntegracao(fw::Sessao& sessao, int empresa);
    ~EscopoEmpresaIntegracao();
    EscopoEmpresaIntegracao(const EscopoEmpresaIntegracao&) = delete;
    EscopoEmpresaIntegracao& operator=(const EscopoEmpresaIntegracao&) = delete;

private:
    fw::Sessao& sessao_;
    std::optional<fw::Variant> anterior_;
};

// Appends and saves the lot in the caller's transaction; raises the register's error.
void GravarLoteIntegracao(fw::Sessao& sessao, const LoteIntegracao& lote);

// The next free lot code of the company (1 for none).
std::int64_t ProximoLoteIntegracao(fw::Sessao& sessao, int empresa);

} // namespace vorn::integracao
