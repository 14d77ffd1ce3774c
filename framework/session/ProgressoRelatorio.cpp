#include "framework/session/ProgressoRelatorio.h"

#include "framework/session/Sessao.h"

namespace fw {

ProgressoRelatorio::ProgressoRelatorio(Sessao& sessao) : sessao_(sessao) {}

bool ProgressoRelatorio::Mostrar(const std::string& relatorio, std::int64_t i, std::int64_t n) {
    if (!progresso_ || relatorio != relatorio_ || n != total_ || i < posicao_) {
        progresso_ = sessao_.CriarProgresso();
        relatorio_ = relatorio;
        total_ = n;
        posicao_ = 0;
        progresso_->Iniciar(n, relatorio);
    }
    if (i > posicao_) {
        progresso_->Avancar(i - posicao_);
        posicao_ = i;
    }
    return progresso_->Cancelado();
}

void ProgressoRelatorio::Encerrar() {
    progresso_.reset();
    relatorio_.clear();
    total_ = 0;
    posicao_ = 0;
}

bool CSLShowProgress(const std::string& relatorio, std::int64_t i, std::int64_t n) {
    return SessaoAtual().Servico<ProgressoRelatorio>().Mostrar(relatorio, i, n);
}

} // namespace fw
