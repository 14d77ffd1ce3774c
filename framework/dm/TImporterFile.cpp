#include "framework/dm/TImporterFile.h"

#include "framework/base/Arquivos.h"

#include "framework/base/Erros.h"
#include "framework/dm/TnFraProgresso.h"

#include <array>
#include <fmt/format.h>
#include <fstream>

namespace fw {

namespace {

std::vector<std::string_view> Separar(std::string_view linha, char separador) {
    std::vector<std::string_view> campos;
    std::size_t inicio = 0;
    for (;;) {
        const auto fim = linha.find(separador, inicio);
        if (fim == std::string_view::npos) {
            // The text after a closing separator is not a field of its own.
            if (inicio < linha.size() || campos.empty()) campos.push_back(linha.substr(inicio));
            return campos;
        }
        campos.push_back(linha.substr(inicio, fim - inicio));
        inicio = fim + 1;
    }
}

bool TemByteAlto(std::string_view s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

} // namespace

void TImporterFile::Execute() {
    const auto caminho = Caminho();
    std::ifstream entrada(caminho, std::ios::binary);
    if (!entrada)
        throw ENError(fmt::format("Não foi possível abrir o arquivo {}", CaminhoParaUsuario(caminho)));
    std::error_code ec;
    const auto tamanho = std::filesystem::file_size(caminho, ec);
    constexpr int kPassos = 100;
    std::uintmax_t proximoPasso = 0;
    std::uintmax_t lidos = 0;
    if (progresso_) progresso_->ConfigurarProgressoTotal(kPassos, fmt::format("Lendo {}...", nome_));

    contexto_.clear();
    numeroLinha_ = 0;
    maisDados_ = true;
    std::string pendente;
    // A line over the limit is refused at once and the rest of it passed over, never held.
    bool descartando = false;
    std::array<char, 256 * 1024> bloco;
    while (maisDados_ && entrada) {
        entrada.read(bloco.data(), bloco.size());
        const auto n = static_cast<std::size_t>(entrada.gcount());
        if (n == 0) break;
        lidos += n;
        std::string_view dados(bloco.data(), n);
        while (maisDados_) {
            const auto fim = dados.find('\n');
            if (fim == std::string_view::npos) break;
            if (descartando) {
                descartando = false;
            } else {
                pendente.append(dados.substr(0, fim));
                LerLinha(pendente);
            }
            pendente.clear();
            dados.remove_prefix(fim + 1);
        }
        if (!descartando) pendente.append(dados);
        if (maisDados_ && pendente.size() > kMaxBytesLinha) {
            pendente.clear();
            descartando = true;
            RecusarLinhaLonga();
        }
        if (progresso_ && tamanho > 0) {
            while (lidos * kPassos >= (proximoPasso + 1) * tamanho && proximoPasso < kPassos) {
                progresso_->IncProgressoTotal();
                ++proximoPasso;
            }
        }
    }
    if (entrada.bad()) throw ENError(fmt::format("Não foi possível ler o arquivo {}", caminho.string()));
    if (maisDados_ && !pendente.empty()) LerLinha(pendente);
}

void TImporterFile::RecusarLinhaLonga() {
    ++numeroLinha_;
    linha_.clear();
    try {
        throw ELinhaArquivo(fmt::format("Linha {}: passa de {} bytes; o arquivo não está no leiaute",
                                        numeroLinha_, kMaxBytesLinha));
    } catch (...) {
        if (!aoErro_) throw;
        aoErro_(*this);
    }
}

void TImporterFile::LerLinha(std::string_view bruta) {
    if (bruta.size() > kMaxBytesLinha + 1) return RecusarLinhaLonga();
    ++numeroLinha_;
    if (!bruta.empty() && bruta.back() == '\r') bruta.remove_suffix(1);
    if (numeroLinha_ == 1 && bruta.starts_with("\xEF\xBB\xBF")) bruta.remove_prefix(3);
    if (bruta.size() > kMaxBytesLinha)
        throw ELinhaArquivo(fmt::format("Linha {}: passa de {} bytes; o arquivo não está no leiaute",
                                        numeroLinha_, kMaxBytesLinha));
    linha_ = codificacao_ == Codificacao::Cp1252 && TemByteAlto(bruta) ? Cp1252ParaUtf8(bruta)
                                                                       : std::string(bruta);
    if (linha_.find_first_not_of(" \t") == std::string::npos) return;
    try {
        const auto campos = Separar(linha_, separador_);
        TRecord* registro = RegistroDaLinha(campos);
        if (!registro) return;
        Distribuir(*registro, campos);
        if (registro->OnRead()) registro->OnRead()(*this, *registro, maisDados_);
    } catch (...) {
        if (!aoErro_) throw;
        aoErro_(*this);
    }
}

// The deepest record of the context whose children hold the line's record wins; reading a record makes it
// the context of the lines below it.
TRecord* TImporterFile::RegistroDaLinha(const std::vector<std::string_view>& campos) {
    const auto casa = [&](const TRecords& lista) -> TRecord* {
        for (const auto& r : lista) {
            const auto pos = r->PosicaoIdentificador();
            if (pos < campos.size() && campos[pos] == r->Codigo()) return r.get();
        }
        return nullptr;
    };
    for (std::size_t nivel = contexto_.size(); nivel > 0; --nivel) {
        if (TRecord* filho = casa(contexto_[nivel - 1]->GetRecords())) {
            contexto_.resize(nivel);
            contexto_.push_back(filho);
            return filho;
        }
    }
    if (TRecord* topo = casa(registros_)) {
        contexto_.assign(1, topo);
        return topo;
    }
    return nullptr;
}

void TImporterFile::Distribuir(TRecord& registro, const std::vector<std::string_view>& campos) {
    if (campos.size() < registro.QuantidadeCampos())
        throw ELinhaArquivo(fmt::format("Linha {} (registro {}): {} campos, o leiaute pede {}", numeroLinha_,
                                        registro.Codigo(), campos.size(), registro.QuantidadeCampos()));
    for (std::size_t i = 0; i < registro.QuantidadeCampos(); ++i) {
        try {
            registro.Campo(i).Atribuir(std::string(campos[i]));
        } catch (const EConversao& e) {
            throw ELinhaArquivo(
                fmt::format("Linha {} (registro {}): {}", numeroLinha_, registro.Codigo(), e.what()));
        }
    }
}

} // namespace fw
