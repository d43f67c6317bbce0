#include "detect/toeplitz_solve.h"

#include <algorithm>
#include <utility>

namespace detect {

std::vector<double> DurbinFilter(const std::vector<double>& r) {
    const size_t order = r.size() - 1;
    std::vector<double> a(order + 1, 0.0);
    std::vector<double> next(order + 1, 0.0);
    a[0] = 1;
    next[0] = 1;
    double error = r[0];
    // The sum that gives the next reflection, r[m] + sum of a[i] r[m - i] for i from 1 up, is
    // gathered while the coefficients it needs are made, so that their update costs no time
    // beside the sum's chain of additions.
    double acc = order >= 1 ? r[1] : 0.0;
    for (size_t m = 1; m <= order && error > 0; ++m) {
        const double k = -acc / error;
        const bool more = m < order;
        double sum = more ? r[m + 1] : 0.0;
        for (size_t i = 1; i < m; ++i) {
            next[i] = a[i] + k * a[m - i];
            if (more) {
                sum += next[i] * r[m + 1 - i];
            }
        }
        next[m] = k;
        if (more) {
            sum += k * r[1];
        }
        a.swap(next);
        error *= 1 - k * k;
        acc = sum;
    }
    return a;
}

std::vector<double> SolveToeplitz(const std::vector<double>& t, const std::vector<double>& y) {
    // Golub and Van Loan's Levinson recursion on T / t[0]: x solves the leading k by k system,
    // z the Yule-Walker system of the same size, whose products with the band are the only sums.
    const size_t n = y.size();
    const size_t band = t.size() - 1;
    std::vector<double> r(band + 1);
    for (size_t i = 0; i <= band; ++i) {
        r[i] = t[i] / t[0];
    }
    std::vector<double> x(n, 0.0);
    if (n == 0) {
        return x;
    }
    x[0] = y[0] / t[0];
    const double first = band >= 1 ? r[1] : 0.0;
    std::vector<double> z(n, 0.0);
    z[0] = -first;
    double alpha = -first;
    double beta = 1;
    for (size_t k = 1; k < n; ++k) {
        beta *= 1 - alpha * alpha;
        const size_t reach = std::min(k, band);
        double dot = 0;
        for (size_t i = 1; i <= reach; ++i) {
            dot += r[i] * x[k - i];
        }
        const double mu = (y[k] / t[0] - dot) / beta;
        for (size_t i = 0; i < k; ++i) {
            x[i] += mu * z[k - 1 - i];
        }
        x[k] = mu;
        if (k + 1 == n) {
            break;
        }
        double dz = 0;
        for (size_t i = 1; i <= reach; ++i) {
            dz += r[i] * z[k - i];
        }
        alpha = (-(k + 1 <= band ? r[k + 1] : 0.0) - dz) / beta;
        // z[i] and z[k - 1 - i] take each other's old values.
        for (size_t i = 0; 2 * i + 1 <= k; ++i) {
            const size_t j = k - 1 - i;
            const double low = z[i];
            const double high = z[j];
            z[i] = low + alpha * high;
            if (i != j) {
                z[j] = high + alpha * low;
            }
        }
        z[k] = alpha;
    }
    return x;
}

}  // namespace detect
